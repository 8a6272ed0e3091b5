#pragma once
// The symbol of the brightness screen: its image takes `baseColor` through the same tone curve the
// renderer gives the scene at the stored brightness, so "barely visible" on the screen means
// barely visible in the house.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/graphics.h"

namespace nn {

class BrightnessSwatch : public Component {
 public:
  /// The image that shows the symbol.
  Ref<Image> image;
  /// Its colour at brightness 100%: a tone just above the dark around it.
  Color baseColor{0.02f, 0.02f, 0.025f, 1};

 protected:
  void onFrame() override;
};

}  // namespace nn

#pragma once
// Lights that shine exactly while another does: the beams a lightning flash throws through each
// window follow the one light the Lightning component switches.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/light.h"

namespace nn {

class LinkedLights : public Component {
 public:
  /// The light whose enabled flag the others copy.
  Ref<Light> leader;
  /// Objects carrying the lights that follow it.
  std::vector<ObjectRef> lights;

 protected:
  /// After the frame's routines have switched the leader, so the followers show in the same frame.
  void onLateFrame() override;
};

}  // namespace nn

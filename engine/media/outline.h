#pragma once
// Highlight drawn around an object's silhouette (the windowed renderer draws
// it; headless it is data only). Game code switches highlights with setOn.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class GameObject;
class TypeRegistry;

class Outline : public Component {
 public:
  Color color{1.0f, 0.8f, 0.3f, 1.0f};
  /// Line width in screen pixels.
  float width = 4.0f;

  /// Enables or disables every Outline on `root` and below it (inactive objects included); adds none.
  static void setOn(GameObject& root, bool on);
};

/// Registers Outline (called by registerCharacterTypes).
void registerOutlineTypes(TypeRegistry& r);

}  // namespace nn

#pragma once
// Makes an object pulse in size: the local scale moves at a steady speed towards a multiple of its
// starting scale, and each time it arrives the multiple steps down by one, or up by one on reaching
// the starting scale, always within minSize..maxSize. The pulse starts from startSize when the
// component first runs, so a component enabled later starts its pulse then.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class ScalingObject : public Component {
 public:
  /// Size multiplier at start.
  float startSize = 3;
  /// Lower bound of the multiplier.
  float minSize = 1;
  /// Upper bound of the multiplier.
  float maxSize = 6;
  /// Scale units per second towards the target.
  float speed = 2;

  /// Moves the multiplier one step up (bigger) or down, clamped to minSize..maxSize, and aims the
  /// scale at it. Call after the component has started (its base scale is taken then).
  void ChangeSize(bool bigger);

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  Vec3 targetScale;     // the scale being approached
  Vec3 baseScale;       // local scale at start
  float currScale = 0;  // current multiplier; targetScale = baseScale * currScale

 protected:
  /// Takes the base scale and jumps to startSize times it.
  void onStart() override;
  /// Moves towards the target, then steps the multiplier on arrival and at the base scale.
  void onFrame() override;

 private:
  void aim();
};

}  // namespace nn

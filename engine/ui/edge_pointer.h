#pragma once
// Turns the sprite of an on-screen indicator so it shows the way: while the indicator moves freely
// it keeps its resting direction (over its target, pointing at it); once the indicator rests
// against a screen edge (its target is off the screen or behind) it points from the screen centre
// out through the indicator, toward where the target lies. Lives on an Image object below the
// indicator and sets that object's local rotation about Z, which the renderer draws.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace nn {

class EdgePointer : public Component {
 public:
  /// The object that moves over the screen; unset means this object's parent.
  ObjectRef indicator;
  /// How close, in reference pixels, the indicator's rectangle must come to a screen edge to count
  /// as resting on it (it closes in on an edge gradually).
  float edgeSlack = 12;
  /// Direction while the indicator moves freely, counter-clockwise degrees from the sprite's own
  /// (+x); -90 points down.
  float restAngle = -90;
  /// Degrees per real second the sprite turns toward the wanted direction; 0 or less turns at once.
  float turnSpeed = 540;

  /// The direction wanted this frame, counter-clockwise degrees from +x.
  float wantedAngle() const;

 protected:
  void onLateFrame() override;
};

}  // namespace nn

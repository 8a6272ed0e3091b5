#pragma once
// The guidance arrow: an indicator image on the screen overlay that sits over the current target
// while it is in view and sticks to a screen edge while it is behind the player, with the distance
// in whole metres. Lives on the player's camera object; the level flow sets its target.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace nn {

class Image;
class Text;

class FollowArrow : public Component {
 public:
  Ref<Image> img;             ///< the indicator; its object needs a RectTransform (placed in screen pixels)
  ObjectRef target;           ///< what the indicator points at; unset keeps the indicator where it is
  Ref<Text> meter;            ///< the distance read-out, e.g. "7m"
  Vec3 offset;                ///< added to the target's world position before projecting, in units
  float smoothAmount = 0.1f;  ///< fraction of the remaining way the indicator moves per frame (0..1)
  float topMargin = 1;        ///< pixels kept free at the top edge while the target is behind
  ObjectRef keepOff;          ///< a screen area the read-out never covers (the objective list); optional
  /// While any of these is active the indicator and its read-out are hidden, as under a panel (the
  /// attacker figures: nothing is drawn over the attacker's face).
  std::vector<ObjectRef> hiddenWhile;

  /// Where the indicator goes this frame, in screen pixels, before smoothing: the target's screen
  /// point (through the main camera), moved to an edge when it is behind this object and clamped
  /// so the whole image stays on the screen. Needs a target; throws when the scene has no main camera.
  Vec2 goalPosition() const;
  /// The read-out for a distance in units: the whole metres (truncated) followed by "m".
  static std::string meterText(float distance);

 protected:
  void onFrame() override;

 private:
  /// Puts the read-out above the indicator, or below it where above would cover keepOff; hides it
  /// where both would.
  void placeMeter();

  bool meterPlaced_ = false;  // the scene's placement of the read-out is remembered
  Vec2 meterAbove_, meterPivot_;
};

}  // namespace nn

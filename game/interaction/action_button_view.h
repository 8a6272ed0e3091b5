#pragma once
// How the action button shows what a press will do, beside the caption the hand writes (which it
// leaves alone): in full when the press acts, dimmed with "move closer" when the aimed item is in
// sight but out of reach, the press's own words when the hand is full ("Give Bottle", "Drop Baby"),
// and the key or button that presses it. Reads the hand's preview, so it follows the same rules as
// the press. Runs after the hand, in the late phase of the frame.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nn {

class SimpleGrabSystem;
class Text;

class ActionButtonView : public Component {
 public:
  /// The hint shown while an item is in sight but beyond the hand's reach.
  static constexpr const char* kMoveCloser = "move closer";

  Ref<SimpleGrabSystem> grab;  ///< the player's hand
  Ref<Text> caption;           ///< the hand's caption (only its colours change here)
  Ref<Text> hint;              ///< what a full hand's press does, or kMoveCloser
  Ref<Text> keys;              ///< the key or button that presses the action button
  float dimmed = 0.35f;        ///< share of the caption's opacity left while a press would not act

 protected:
  void onStart() override;
  void onLateFrame() override;

 private:
  Color captionColor_, captionBackdrop_;  // as the scene set them
};

}  // namespace nn

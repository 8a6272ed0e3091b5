#pragma once
// The level-complete panel without its next-level button (the last level has none): the rows below
// the button move up into its place, the window shrinks by the same height, and the message says
// the night is over, so the last level ends the game instead of leaving a hole where the way on was.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace nn {

class Text;

class LevelCompletePanel : public Component {
 public:
  ObjectRef nextButton;              ///< the next-level button the level flow hides on the last level
  ObjectRef window;                  ///< the panel's window, centred on the screen
  std::vector<ObjectRef> belowNext;  ///< what sits below the button, anchored to the window's centre
  float gap = 0;                     ///< the height the button's row takes, in reference pixels
  Ref<Text> message;                 ///< the panel's message line
  std::string endingText;            ///< the message when there is no next level

 protected:
  void onEnable() override;

 private:
  bool closed_ = false;  // the gap is closed already (the panel shows once per scene, but may again)
};

}  // namespace nn

#pragma once
// Keyboard and gamepad reach for the buttons of a panel: a focus that steps between them by
// direction and presses the focused one through the interface pointer, so a press looks and
// answers exactly like a click (the button shows hovered and pressed, and clicks on release).
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace nn {
class World;
class Button;
}  // namespace nn

namespace nn::desktop {

class PanelFocus {
 public:
  /// Takes this frame's panel buttons (UiSystem::panelButtons); the focus goes when its button did.
  void refresh(const std::vector<Button*>& buttons);
  /// Moves the focus to the nearest button in `direction` (screen axes, +y up) and hovers it; with
  /// nothing focused yet, to the first button marked defaultFocus, else the first button. Stays put
  /// when no button lies that way.
  void step(World& world, Vec2 direction);
  /// Focuses `button` without moving the pointer (the mouse is over it); ignored unless it is one of
  /// the panel buttons.
  void follow(Button* button);
  /// down: presses the focused button, or the first one when none is focused; up: lets go of it,
  /// which clicks it when it is still under the press. An up without a down does nothing.
  void press(World& world, bool down);
  /// The focused button, or null.
  Button* focused() const { return focus_.get(); }
  /// Between a press and its release.
  bool pressing() const { return pressing_; }
  /// Forgets the focus; a press in progress lets go of the pointer (the panel went).
  void clear(World& world);

 private:
  std::vector<Ref<Button>> buttons_;
  Ref<Button> focus_;
  bool pressing_ = false;
  Vec2 pressAt_;
};

}  // namespace nn::desktop

#pragma once
// Which events act on the overlay card that is up (engine/ui/overlay_card.h). A card with one
// button: a left click or a finger on it, Enter, Space, E or Escape, a gamepad's A, B or Start press
// it. A card with two (a choice): a click or a finger on either presses that one; Left, Right, Tab
// or a gamepad's D-pad choose between them and Enter, Space, E or a gamepad's A press the chosen
// one; Escape and B decide nothing. Reads event structs only, so it runs without a display.
#include <SDL2/SDL.h>

#include "engine/desktop/input_mapper.h"
#include "engine/ui/overlay_card.h"

namespace nn::desktop {

struct OverlayCardAction {
  /// The button pressed: 0 the first, 1 the second, kChosen the chosen one; -1 none.
  static constexpr int kChosen = 2;
  int press = -1;
  /// The choice moves to the other button.
  bool moveFocus = false;
};

/// What `e` does to a card laid out as `layout` on a screen of `screen`.
OverlayCardAction overlayCardAction(const SDL_Event& e, const OverlayCardLayout& layout, const ScreenGeometry& screen);

/// True when `e` presses the button of a one-button card laid out as `layout`.
bool pressesOverlayCard(const SDL_Event& e, const OverlayCardLayout& layout, const ScreenGeometry& screen);

}  // namespace nn::desktop

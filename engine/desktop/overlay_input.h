#pragma once
// Which events press the button of the overlay card that is up (engine/ui/overlay_card.h): a left
// click or a finger on the button, Enter, Space, E or Escape, a gamepad's A, B or Start. Reads
// event structs only, so it runs without a display.
#include <SDL2/SDL.h>

#include "engine/desktop/input_mapper.h"
#include "engine/ui/overlay_card.h"

namespace nn::desktop {

/// True when `e` presses the button of a card laid out as `layout` on a screen of `screen`.
bool pressesOverlayCard(const SDL_Event& e, const OverlayCardLayout& layout, const ScreenGeometry& screen);

}  // namespace nn::desktop

/*
 * Translates one SDL event into what it does to the card, without keeping any state between
 * events. Keys and gamepad buttons answer with the chosen button or a focus move, while clicks and
 * touches are converted to pixels and tested against the button rectangles. Whether the layout has
 * a second button decides which keys count.
 */
#include "engine/desktop/overlay_input.h"

#include <algorithm>

namespace nn::desktop {

namespace {

// The button under a point given in pixels from the top-left: 0, 1 or -1.
int buttonAt(const OverlayCardLayout& layout, float pixelX, float pixelYFromTop, const ScreenGeometry& screen) {
  // The layout has y going up, so the point is flipped: 100 from the top of a 720 pixel screen
  // becomes 620.
  const Vec2 p{pixelX, static_cast<float>(screen.pixelHeight) - pixelYFromTop};
  if (layout.button.contains(p)) return 0;
  if (layout.secondButton.width > 0 && layout.secondButton.contains(p)) return 1;
  return -1;
}

}  // namespace

OverlayCardAction overlayCardAction(const SDL_Event& e, const OverlayCardLayout& layout, const ScreenGeometry& screen) {
  const bool choice = layout.secondButton.width > 0;
  OverlayCardAction a;
  switch (e.type) {
    case SDL_KEYDOWN: {
      // Holding a key down must not press or move again.
      if (e.key.repeat) return a;
      const SDL_Scancode k = e.key.keysym.scancode;
      if (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER || k == SDL_SCANCODE_SPACE || k == SDL_SCANCODE_E)
        a.press = OverlayCardAction::kChosen;
      else if (k == SDL_SCANCODE_ESCAPE && !choice)
        a.press = 0;
      else if (choice && (k == SDL_SCANCODE_LEFT || k == SDL_SCANCODE_RIGHT || k == SDL_SCANCODE_TAB))
        a.moveFocus = true;
      return a;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      if (b == SDL_CONTROLLER_BUTTON_A)
        a.press = OverlayCardAction::kChosen;
      else if (!choice && (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_START))
        a.press = 0;
      else if (choice && (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        a.moveFocus = true;
      return a;
    }
    case SDL_MOUSEBUTTONDOWN: {
      // SDL can also report a touch as a mouse click; the finger event below already handles it.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return a;
      // Mouse positions are in window units: 1600 pixels across an 800 wide window doubles x. The
      // minimum of 1 avoids dividing by zero.
      const float sx = static_cast<float>(screen.pixelWidth) / static_cast<float>(std::max(screen.windowWidth, 1));
      const float sy = static_cast<float>(screen.pixelHeight) / static_cast<float>(std::max(screen.windowHeight, 1));
      a.press = buttonAt(layout, static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy, screen);
      return a;
    }
    case SDL_FINGERDOWN:
      // Finger positions are fractions of the window, 0 to 1, so they scale straight to pixels.
      a.press = buttonAt(layout, e.tfinger.x * static_cast<float>(screen.pixelWidth),
                         e.tfinger.y * static_cast<float>(screen.pixelHeight), screen);
      return a;
    default:
      return a;
  }
}

bool pressesOverlayCard(const SDL_Event& e, const OverlayCardLayout& layout, const ScreenGeometry& screen) {
  return overlayCardAction(e, layout, screen).press >= 0;
}

}  // namespace nn::desktop

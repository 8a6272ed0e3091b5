#include "engine/desktop/overlay_input.h"

#include <algorithm>

namespace nn::desktop {

namespace {

bool onButton(const OverlayCardLayout& layout, float pixelX, float pixelYFromTop, const ScreenGeometry& screen) {
  return layout.button.contains({pixelX, static_cast<float>(screen.pixelHeight) - pixelYFromTop});
}

}  // namespace

bool pressesOverlayCard(const SDL_Event& e, const OverlayCardLayout& layout, const ScreenGeometry& screen) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      if (e.key.repeat) return false;
      const SDL_Scancode k = e.key.keysym.scancode;
      return k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER || k == SDL_SCANCODE_SPACE || k == SDL_SCANCODE_E ||
             k == SDL_SCANCODE_ESCAPE;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      return b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_START;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      const float sx = static_cast<float>(screen.pixelWidth) / static_cast<float>(std::max(screen.windowWidth, 1));
      const float sy = static_cast<float>(screen.pixelHeight) / static_cast<float>(std::max(screen.windowHeight, 1));
      return onButton(layout, static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy, screen);
    }
    case SDL_FINGERDOWN:
      return onButton(layout, e.tfinger.x * static_cast<float>(screen.pixelWidth),
                      e.tfinger.y * static_cast<float>(screen.pixelHeight), screen);
    default:
      return false;
  }
}

}  // namespace nn::desktop

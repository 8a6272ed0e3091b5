// Which events press the overlay card's button, on a plain and on a dense display.
#include "engine/desktop/overlay_input.h"

#include <gtest/gtest.h>

#include "input_test_support.h"

namespace nn::inputtest {
namespace {

using desktop::pressesOverlayCard;
using desktop::ScreenGeometry;

TEST(OverlayInput, KeysAndPadButtonsThatConfirmOrGoBackPressTheCard) {
  const ScreenGeometry g;
  const OverlayCardLayout l = layoutOverlayCard(g.pixelWidth, g.pixelHeight);
  for (SDL_Scancode k :
       {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE, SDL_SCANCODE_E, SDL_SCANCODE_ESCAPE})
    EXPECT_TRUE(pressesOverlayCard(key(k, true), l, g)) << SDL_GetScancodeName(k);
  EXPECT_FALSE(pressesOverlayCard(key(SDL_SCANCODE_RETURN, false), l, g)) << "a release";
  EXPECT_FALSE(pressesOverlayCard(key(SDL_SCANCODE_RETURN, true, true), l, g)) << "a key held from before";
  EXPECT_FALSE(pressesOverlayCard(key(SDL_SCANCODE_W, true), l, g));
  for (auto b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START})
    EXPECT_TRUE(pressesOverlayCard(padButton(1, b, true), l, g));
  EXPECT_FALSE(pressesOverlayCard(padButton(1, SDL_CONTROLLER_BUTTON_X, true), l, g));
  EXPECT_FALSE(pressesOverlayCard(padButton(1, SDL_CONTROLLER_BUTTON_A, false), l, g));
}

TEST(OverlayInput, AClickOrATouchPressesOnlyOnTheButton) {
  // Window coordinates are half the drawable's on this display; the button is laid out in pixels.
  const ScreenGeometry g{.windowWidth = 1280, .windowHeight = 720, .pixelWidth = 2560, .pixelHeight = 1440};
  const OverlayCardLayout l = layoutOverlayCard(g.pixelWidth, g.pixelHeight);
  const Vec2 c = l.button.center();
  const int wx = static_cast<int>(c.x / 2), wy = static_cast<int>((1440 - c.y) / 2);
  EXPECT_TRUE(pressesOverlayCard(mouseButton(true, wx, wy), l, g));
  EXPECT_FALSE(pressesOverlayCard(mouseButton(true, wx, wy, SDL_BUTTON_RIGHT), l, g));
  EXPECT_FALSE(pressesOverlayCard(mouseButton(false, wx, wy), l, g)) << "the press is the button going down";
  EXPECT_FALSE(pressesOverlayCard(mouseButton(true, wx, wy - 200), l, g)) << "above the button, on the card";
  EXPECT_FALSE(pressesOverlayCard(mouseButton(true, wx, wy, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), l, g))
      << "a touch's mouse copy; the finger itself presses";
  EXPECT_TRUE(pressesOverlayCard(finger(SDL_FINGERDOWN, 1, c.x / 2560, (1440 - c.y) / 1440), l, g));
  EXPECT_FALSE(pressesOverlayCard(finger(SDL_FINGERDOWN, 1, 0.05f, 0.05f), l, g));
}

}  // namespace
}  // namespace nn::inputtest

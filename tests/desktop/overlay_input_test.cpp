// Which events press the overlay card's button, on a plain and on a dense display.
#include "engine/desktop/overlay_input.h"

#include <gtest/gtest.h>

#include "input_test_support.h"

namespace nn::inputtest {
namespace {

using desktop::pressesOverlayCard;
using desktop::ScreenGeometry;

// Covers a card with a single button, where confirming and going back both count as pressing it.
// Only a fresh press counts: the release and the repeat of Return are checked to do nothing, so a
// key still held from earlier does not dismiss a card that has just appeared.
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
  // Lay out with the same pixel size that goes into the check, or the button's rectangle and the
  // converted pointer would be in different scales.
  const OverlayCardLayout l = layoutOverlayCard(g.pixelWidth, g.pixelHeight);
  const Vec2 c = l.button.center();
  // The layout's y grows upwards and the window's downwards, so y is flipped before halving: a
  // button centre at pixel (1280, 400) is clicked at window (640, 520).
  const int wx = static_cast<int>(c.x / 2), wy = static_cast<int>((1440 - c.y) / 2);
  EXPECT_TRUE(pressesOverlayCard(mouseButton(true, wx, wy), l, g));
  EXPECT_FALSE(pressesOverlayCard(mouseButton(true, wx, wy, SDL_BUTTON_RIGHT), l, g));
  EXPECT_FALSE(pressesOverlayCard(mouseButton(false, wx, wy), l, g)) << "the press is the button going down";
  EXPECT_FALSE(pressesOverlayCard(mouseButton(true, wx, wy - 200), l, g)) << "above the button, on the card";
  EXPECT_FALSE(pressesOverlayCard(mouseButton(true, wx, wy, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), l, g))
      << "a touch's mouse copy; the finger itself presses";
  // Finger positions are fractions of the screen measured from the top left, so they are divided
  // by the full pixel size, and the halving used for the mouse does not apply.
  EXPECT_TRUE(pressesOverlayCard(finger(SDL_FINGERDOWN, 1, c.x / 2560, (1440 - c.y) / 1440), l, g));
  EXPECT_FALSE(pressesOverlayCard(finger(SDL_FINGERDOWN, 1, 0.05f, 0.05f), l, g));
}

TEST(OverlayInput, ATwoButtonCardIsAChoiceNoKeyMakesForThePlayer) {
  using desktop::OverlayCardAction;
  const ScreenGeometry g;
  const OverlayCardLayout l = layoutOverlayCard(g.pixelWidth, g.pixelHeight, true);
  auto act = [&](const SDL_Event& e) { return desktop::overlayCardAction(e, l, g); };
  struct Case {
    const char* name;
    SDL_Event event;
    // The button pressed: 0 for the first, 1 for the second, -1 for none, or kChosen when the
    // event confirms without saying which button it means.
    int press;
    bool moveFocus;
  };
  // Turns a button's centre into a click by flipping y alone; with no halving, this relies on the
  // default geometry having equal window and pixel sizes.
  const auto at = [&](const Rect& r) {
    return mouseButton(true, static_cast<int>(r.center().x), static_cast<int>(g.pixelHeight - r.center().y));
  };
  // Escape and pad B press a one-button card but give -1 here, since going back picks neither
  // answer. Left, right and tab raise the same flag, which carries no direction.
  for (const Case& c :
       {Case{"enter", key(SDL_SCANCODE_RETURN, true), OverlayCardAction::kChosen, false},
        Case{"space", key(SDL_SCANCODE_SPACE, true), OverlayCardAction::kChosen, false},
        Case{"pad A", padButton(1, SDL_CONTROLLER_BUTTON_A, true), OverlayCardAction::kChosen, false},
        Case{"escape", key(SDL_SCANCODE_ESCAPE, true), -1, false},
        Case{"pad B", padButton(1, SDL_CONTROLLER_BUTTON_B, true), -1, false},
        Case{"left", key(SDL_SCANCODE_LEFT, true), -1, true}, Case{"right", key(SDL_SCANCODE_RIGHT, true), -1, true},
        Case{"tab", key(SDL_SCANCODE_TAB, true), -1, true},
        Case{"pad right", padButton(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), -1, true},
        Case{"click first", at(l.button), 0, false}, Case{"click second", at(l.secondButton), 1, false},
        Case{"click between",
             mouseButton(true, static_cast<int>(g.pixelWidth / 2),
                         static_cast<int>(g.pixelHeight - l.button.center().y)),
             -1, false}}) {
    SCOPED_TRACE(c.name);
    const OverlayCardAction a = act(c.event);
    EXPECT_EQ(a.press, c.press);
    EXPECT_EQ(a.moveFocus, c.moveFocus);
  }
  // Repeats must not move the focus, or holding an arrow would flip it back and forth between the
  // two buttons.
  EXPECT_FALSE(act(key(SDL_SCANCODE_LEFT, true, true)).moveFocus) << "a key held from before";
  const OverlayCardLayout one = layoutOverlayCard(g.pixelWidth, g.pixelHeight);
  EXPECT_FALSE(desktop::overlayCardAction(key(SDL_SCANCODE_LEFT, true), one, g).moveFocus) << "one button: no choice";
}

}  // namespace
}  // namespace nn::inputtest

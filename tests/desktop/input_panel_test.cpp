#include <gtest/gtest.h>

#include "input_test_support.h"

namespace nn::inputtest {
namespace {

class InputPanel : public InputWorld {
 protected:
  /// Shows the popup and lets the settling time pass.
  void showPopup() {
    popup->setActive(true);
    step({});
    step({}, true, 0.3);
  }
};

TEST_F(InputPanel, ThePointerIsFreeExactlyWhileAPanelWithButtonsIsUp) {
  // The HUD's pause and action buttons float over the scene: they keep the pointer captured.
  EXPECT_FALSE(mapper.panelUp());
  EXPECT_TRUE(mapper.pointerCaptured());
  showPopup();
  EXPECT_TRUE(mapper.panelUp());
  EXPECT_FALSE(mapper.pointerCaptured());
  ok->interactable = false;
  cancel->object().setActive(false);
  step({});
  EXPECT_TRUE(mapper.pointerCaptured()) << "a panel with nothing to press holds no pointer";
  ok->interactable = true;
  step({});
  EXPECT_FALSE(mapper.pointerCaptured());
  popup->setActive(false);
  step({});
  EXPECT_TRUE(mapper.pointerCaptured());

  // Nothing to look with (a splash, a menu without buttons): the pointer stays free.
  player->inputEnabled = false;
  step({});
  EXPECT_FALSE(mapper.pointerCaptured());
  player->inputEnabled = true;
  player->setEnabled(false);
  step({});
  EXPECT_FALSE(mapper.pointerCaptured());
}

TEST_F(InputPanel, WhileUpClicksGoToTheButtonsAndThePlayerRests) {
  ok->onClickAdd([this] { popup->setActive(false); });
  step({key(SDL_SCANCODE_W, true), mouseMotion(600, 400, 5, 5)});
  ASSERT_EQ(input().moveAxis(), (Vec2{0, 1}));
  showPopup();
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));

  step({mouseMotion(kOkX, kOkY, 30, 30), key(SDL_SCANCODE_E, true), mouseButton(true, kOkX, kOkY)});
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0}));
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  EXPECT_TRUE(ok->pressed());
  step({key(SDL_SCANCODE_E, false), mouseButton(false, kOkX, kOkY)});
  EXPECT_EQ(clicks, "ok ");
  EXPECT_EQ(fire1(), (Seen{false, false, false}));

  // The popup closed: captured again, and the key still held walks on.
  step({});
  EXPECT_TRUE(mapper.pointerCaptured());
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 1}));
  step({mouseMotion(600, 400, 10, 0)});
  EXPECT_NEAR(input().lookAxis().x, 1.5f, 1e-4f);
}

TEST_F(InputPanel, ClicksLandOnDenseDisplays) {
  mapper.setScreen({640, 360, 1280, 720});  // window coordinates are half the pixels
  showPopup();
  step({mouseButton(true, kCancelX / 2, kCancelY / 2), mouseButton(false, kCancelX / 2, kCancelY / 2)});
  EXPECT_EQ(clicks, "cancel ");
}

TEST_F(InputPanel, PressesSpanningAChangeOfCaptureEndWhereTheyBegan) {
  // Fire1 held when a panel comes up is still let go.
  step({mouseButton(true, 600, 400)});
  ASSERT_EQ(fire1(), (Seen{true, true, false}));
  showPopup();
  step({mouseButton(false, 600, 400)});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  EXPECT_FALSE(world.ui().pointerIsDown());

  // A press on a button whose panel goes before the release: no click, no stuck pointer, no Fire1.
  step({mouseButton(true, kOkX, kOkY)});
  ASSERT_TRUE(world.ui().pointerIsDown());
  popup->setActive(false);
  step({});
  ASSERT_TRUE(mapper.pointerCaptured());
  step({mouseButton(false, kOkX, kOkY)});
  EXPECT_FALSE(world.ui().pointerIsDown());
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  EXPECT_EQ(clicks, "");
}

TEST_F(InputPanel, PauseKeysOnlyReachAnUncoveredPauseButton) {
  showPopup();
  step({key(SDL_SCANCODE_P, true), key(SDL_SCANCODE_P, false), padButton(0, SDL_CONTROLLER_BUTTON_START, true)});
  EXPECT_EQ(pauses, 0);
  popup->setActive(false);
  step({});
  step({padButton(0, SDL_CONTROLLER_BUTTON_START, false), padButton(0, SDL_CONTROLLER_BUTTON_START, true)});
  EXPECT_EQ(pauses, 1);
}

TEST_F(InputPanel, GamepadPressesTheFirstButtonAndStepsTheFocus) {
  showPopup();
  step({padButton(0, SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_EQ(mapper.focus().focused(), ok);
  EXPECT_TRUE(ok->pressed());
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  step({padButton(0, SDL_CONTROLLER_BUTTON_A, false)});
  EXPECT_EQ(clicks, "ok ");

  step({padButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
  EXPECT_EQ(mapper.focus().focused(), cancel);
  EXPECT_TRUE(cancel->hovered());
  step({padButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), padButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
  EXPECT_EQ(mapper.focus().focused(), cancel) << "nothing further right";
  step({padButton(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true)});
  EXPECT_EQ(mapper.focus().focused(), cancel) << "nothing above";

  // The left stick steps once per push.
  step({padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, -1)});
  EXPECT_EQ(mapper.focus().focused(), ok);
  step({padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 1), padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.9f)});
  EXPECT_EQ(mapper.focus().focused(), ok) << "no step before the stick comes back";
  step({padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0), padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.9f)});
  EXPECT_EQ(mapper.focus().focused(), cancel);
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));

  // Enter presses the focus too; an A released meanwhile is not its release.
  step({key(SDL_SCANCODE_RETURN, true), padButton(0, SDL_CONTROLLER_BUTTON_A, false)});
  EXPECT_TRUE(cancel->pressed());
  step({key(SDL_SCANCODE_RETURN, false)});
  EXPECT_EQ(clicks, "ok cancel ");
}

TEST_F(InputPanel, ArrowKeysAndTheMouseMoveTheFocus) {
  showPopup();
  EXPECT_EQ(mapper.focus().focused(), ok) << "a panel comes up with its first button focused";
  EXPECT_TRUE(ok->hovered());
  step({key(SDL_SCANCODE_RIGHT, true)});
  EXPECT_EQ(mapper.focus().focused(), cancel);
  step({key(SDL_SCANCODE_RIGHT, false), key(SDL_SCANCODE_LEFT, true)});
  EXPECT_EQ(mapper.focus().focused(), ok);
  // What the mouse hovers is what Enter presses.
  step({mouseMotion(kCancelX, kCancelY, 240, 0), key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false)});
  EXPECT_EQ(clicks, "cancel ");
  popup->setActive(false);
  step({});
  EXPECT_EQ(mapper.focus().focused(), nullptr);
}

TEST_F(InputPanel, PressesRightAfterAPanelCameUpAreDropped) {
  // Clicking away at the game when a panel pops up must not press one of its buttons.
  popup->setActive(true);
  step({});
  step({mouseButton(true, kOkX, kOkY), mouseButton(false, kOkX, kOkY), padButton(0, SDL_CONTROLLER_BUTTON_A, true),
        padButton(0, SDL_CONTROLLER_BUTTON_A, false)},
       true, 0.1);
  const float okX = kOkX / 1280.0f, okY = kOkY / 720.0f;
  step({finger(SDL_FINGERDOWN, 1, okX, okY), finger(SDL_FINGERUP, 1, okX, okY)}, true, 0.2);
  EXPECT_EQ(clicks, "");
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  step({mouseButton(true, kOkX, kOkY), mouseButton(false, kOkX, kOkY)});
  EXPECT_EQ(clicks, "ok ");
}

TEST_F(InputPanel, ThePointerIsFreedOntoTheFocusedButton) {
  mapper.setScreen({640, 360, 1280, 720});
  step({});
  ASSERT_TRUE(mapper.pointerCaptured());
  popup->setActive(true);
  step({});
  ASSERT_TRUE(mapper.warpTo().has_value());
  EXPECT_EQ(*mapper.warpTo(), (Vec2{kOkX / 2.0f, kOkY / 2.0f}));
  step({});
  EXPECT_FALSE(mapper.warpTo().has_value()) << "only when the pointer is freed";

  // Freed because the window lost the focus: the pointer is left where the player took it.
  popup->setActive(false);
  step({});
  ASSERT_TRUE(mapper.pointerCaptured());
  popup->setActive(true);
  step({focusLost()}, false);
  EXPECT_FALSE(mapper.warpTo().has_value());
}

}  // namespace
}  // namespace nn::inputtest

// The keyboard through the world's key bindings and key capture, and the look through its look
// settings: what the options screen changes, as the player's devices meet it.
#include <gtest/gtest.h>

#include "engine/desktop/key_names.h"
#include "input_test_support.h"

namespace nn::inputtest {
namespace {

TEST_F(InputWorld, ReboundKeysDoTheirActionAndTheOldOnesNothing) {
  input().bindKey(KeyAction::Action, "K");
  input().bindKey(KeyAction::WalkForward, "I");
  input().bindKey(KeyAction::Back, "Backspace");
  input().bindKey(KeyAction::Pause, "F5");

  step({key(SDL_SCANCODE_E, true), key(SDL_SCANCODE_W, true), key(SDL_SCANCODE_ESCAPE, true)});
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
  EXPECT_FALSE(input().key("escape"));
  step({key(SDL_SCANCODE_E, false), key(SDL_SCANCODE_W, false), key(SDL_SCANCODE_ESCAPE, false)});

  step({key(SDL_SCANCODE_K, true), key(SDL_SCANCODE_I, true), key(SDL_SCANCODE_BACKSPACE, true)});
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 1}));
  EXPECT_EQ(keySeen("escape"), (Seen{true, true, false}));
  step({key(SDL_SCANCODE_K, false), key(SDL_SCANCODE_I, false), key(SDL_SCANCODE_BACKSPACE, false)});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
  EXPECT_EQ(keySeen("escape"), (Seen{false, false, true}));

  step({key(SDL_SCANCODE_F5, true), key(SDL_SCANCODE_F5, false)});
  EXPECT_EQ(pauses, 1);
  // The arrows walk whatever is bound.
  step({key(SDL_SCANCODE_UP, true)});
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 1}));
}

TEST_F(InputWorld, BindingAKeyAnotherActionHasSwapsThem) {
  input().bindKey(KeyAction::Action, "W");
  EXPECT_EQ(input().keyBinding(KeyAction::Action), "W");
  EXPECT_EQ(input().keyBinding(KeyAction::WalkForward), "E");
  step({key(SDL_SCANCODE_W, true), key(SDL_SCANCODE_E, true)});
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 1}));
}

TEST_F(InputWorld, ACapturedKeyGoesToTheCaptureOnly) {
  input().startKeyCapture();
  step({key(SDL_SCANCODE_E, true)});
  EXPECT_FALSE(input().capturingKey());
  EXPECT_EQ(input().takeCapturedKey(), "E");
  EXPECT_EQ(input().takeCapturedKey(), std::nullopt);
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  step({key(SDL_SCANCODE_E, false)});
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  // Keys that cannot be bound (the arrows) are not taken; the capture waits on.
  input().startKeyCapture();
  step({key(SDL_SCANCODE_UP, true)});
  EXPECT_TRUE(input().capturingKey());
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 1}));
  // Gamepad B gives up waiting, and is not the back key then.
  step({padButton(0, SDL_CONTROLLER_BUTTON_B, true)});
  EXPECT_FALSE(input().capturingKey());
  EXPECT_EQ(input().takeCapturedKey(), std::nullopt);
  EXPECT_FALSE(input().key("escape"));
}

TEST_F(InputWorld, LookFollowsTheLookSettings) {
  LookSettings look;
  look.mouseDegreesPerPixel = 0.05f;
  look.stickDegreesPerSecond = 60;
  input().setLookSettings(look);
  step({mouseMotion(700, 300, 10, -4)});
  EXPECT_NEAR(input().lookAxis().x, 0.5f, 1e-5f);
  EXPECT_NEAR(input().lookAxis().y, 0.2f, 1e-5f);  // moving up looks up
  look.invertVertical = true;
  input().setLookSettings(look);
  step({mouseMotion(710, 296, 0, -4)});
  EXPECT_NEAR(input().lookAxis().y, -0.2f, 1e-5f);
  // The right stick fully up for one second: the stick rate, turned over too.
  step({padAxis(0, SDL_CONTROLLER_AXIS_RIGHTY, -1)}, true, 1.0);
  step({}, true, 1.0);
  EXPECT_NEAR(input().lookAxis().y, -60, 1e-3f);
}

TEST(KeyNames, EveryNameLeadsBackToItsKeyAndTheGameKeysHaveNone) {
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const auto sc = static_cast<SDL_Scancode>(code);
    const std::string name = desktop::keyName(sc);
    if (!name.empty()) {
      EXPECT_EQ(desktop::keyOfName(name), sc) << name;
    }
  }
  for (SDL_Scancode reserved : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                                SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_F11})
    EXPECT_EQ(desktop::keyName(reserved), "") << reserved;
  for (const auto& [action, name] : Input::defaultKeyBindings())
    EXPECT_NE(desktop::keyOfName(name), SDL_SCANCODE_UNKNOWN) << action << " " << name;
  EXPECT_EQ(desktop::keyName(SDL_SCANCODE_0), "0");
  EXPECT_EQ(desktop::keyOfName("Nope"), SDL_SCANCODE_UNKNOWN);
}

}  // namespace
}  // namespace nn::inputtest

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input_test_support.h"

namespace nn::inputtest {
namespace {

using KeyPress = std::pair<SDL_Scancode, bool>;

struct WalkCase {
  const char* name;
  std::vector<KeyPress> keys;
  Vec2 move;
};

class InputKeyboardWalk : public InputWorld, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(InputKeyboardWalk, KeysGiveTheWalkAxes) {
  for (const auto& [sc, down] : GetParam().keys) step({key(sc, down)});
  EXPECT_NEAR(input().moveAxis().x, GetParam().move.x, 1e-4f);
  EXPECT_NEAR(input().moveAxis().y, GetParam().move.y, 1e-4f);
}

const float kDiag = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(
    Table, InputKeyboardWalk,
    ::testing::Values(
        WalkCase{"W", {{SDL_SCANCODE_W, true}}, {0, 1}}, WalkCase{"Up", {{SDL_SCANCODE_UP, true}}, {0, 1}},
        WalkCase{"S", {{SDL_SCANCODE_S, true}}, {0, -1}}, WalkCase{"Left", {{SDL_SCANCODE_LEFT, true}}, {-1, 0}},
        WalkCase{"D", {{SDL_SCANCODE_D, true}}, {1, 0}},
        WalkCase{"WD", {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_D, true}}, {kDiag, kDiag}},
        WalkCase{"UpLeft", {{SDL_SCANCODE_UP, true}, {SDL_SCANCODE_LEFT, true}}, {-kDiag, kDiag}},
        WalkCase{"WAndSCancel", {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_S, true}}, {0, 0}},
        // W and Up name one direction: letting go of one keeps walking.
        WalkCase{"WAndUpOneLetGo", {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_UP, true}, {SDL_SCANCODE_UP, false}}, {0, 1}},
        WalkCase{"Released", {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_W, false}}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputWorld, KeyboardActionBackAndPause) {
  step({key(SDL_SCANCODE_E, true)});
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  step({key(SDL_SCANCODE_E, true, true)});  // auto-repeat is no new press
  EXPECT_EQ(fire1(), (Seen{false, true, false}));
  step({key(SDL_SCANCODE_E, false)});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));

  // Escape is the back key, and in play the HUD's pause button as well.
  step({key(SDL_SCANCODE_ESCAPE, true)});
  EXPECT_EQ(keySeen("escape"), (Seen{true, true, false}));
  step({key(SDL_SCANCODE_ESCAPE, false)});
  EXPECT_EQ(keySeen("escape"), (Seen{false, false, true}));
  EXPECT_EQ(pauses, 1);

  // P is the HUD's pause button.
  step({key(SDL_SCANCODE_P, true), key(SDL_SCANCODE_P, false)});
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(keySeen("pause"), (Seen{true, false, true}));
}

// The pause key finds the pause button by its role: the name says nothing.
TEST_F(InputWorld, PauseKeyPressesTheButtonOfRolePauseWhateverItsName) {
  pauseButton->object().setName("Corner");
  step({key(SDL_SCANCODE_P, true), key(SDL_SCANCODE_P, false)});
  EXPECT_EQ(pauses, 1);

  pauseButton->role = ButtonRole::None;
  pauseButton->object().setName("PauseButton");
  step({key(SDL_SCANCODE_P, true), key(SDL_SCANCODE_P, false)});
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(keySeen("pause"), (Seen{true, false, true}));  // the key itself still reaches the game
}

TEST_F(InputWorld, CapturedMouseLooksAndFires) {
  ASSERT_TRUE(mapper.pointerCaptured());
  step({mouseMotion(700, 300, 10, -4), mouseMotion(710, 296, 10, 0)});
  EXPECT_NEAR(input().lookAxis().x, 3.0f, 1e-4f);  // 0.15 degrees a pixel
  EXPECT_NEAR(input().lookAxis().y, 0.6f, 1e-4f);  // moving up looks up
  step({});
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0}));

  step({mouseButton(true, 700, 300, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  step({mouseButton(true, 700, 300)});
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  EXPECT_FALSE(world.ui().pointerIsDown());  // the interface does not see a captured pointer
  step({mouseButton(false, 700, 300)});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
}

TEST_F(InputWorld, MouseEventsMadeFromTouchAreIgnored) {
  step({mouseMotion(700, 300, 50, 50, SDL_TOUCH_MOUSEID),
        mouseButton(true, 700, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0}));
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
}

TEST_F(InputWorld, FireHeldFromTwoSourcesEndsWithTheLast) {
  step({key(SDL_SCANCODE_E, true), mouseButton(true, 700, 300)});
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  step({mouseButton(false, 700, 300)});
  EXPECT_EQ(fire1(), (Seen{false, true, false}));
  step({key(SDL_SCANCODE_E, false)});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
}

TEST_F(InputWorld, WithoutFocusThePointerIsFreeAndMovesTheInterfacePointer) {
  step({}, false);
  EXPECT_FALSE(mapper.pointerCaptured());
  step({mouseMotion(100, 200, 30, 30), mouseButton(true, 100, 200)}, false);
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0}));
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
  EXPECT_EQ(world.ui().pointerPosition(), (Vec2{100, 520}));  // interface pixels run bottom-up
  EXPECT_TRUE(world.ui().pointerIsDown());
  step({mouseButton(false, 100, 200)}, false);
  EXPECT_FALSE(world.ui().pointerIsDown());
}

TEST_F(InputWorld, LosingFocusLetsGoOfEverything) {
  step({key(SDL_SCANCODE_W, true), key(SDL_SCANCODE_E, true), key(SDL_SCANCODE_ESCAPE, true)});
  ASSERT_EQ(input().moveAxis(), (Vec2{0, 1}));
  step({focusLost()}, false);
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  EXPECT_EQ(keySeen("escape"), (Seen{false, false, true}));
  // The key-ups that may still come change nothing.
  step({key(SDL_SCANCODE_E, false)});
  EXPECT_EQ(fire1(), (Seen{false, false, false}));
}

TEST_F(InputWorld, WalkAxesAreWrittenOnlyWhenTheyChange) {
  // Another driver (the console) may set the axes; a keyboard at rest must not undo that.
  input().setMoveAxis({0, 0.5f});
  step({});
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0.5f}));
  step({key(SDL_SCANCODE_D, true)});
  EXPECT_EQ(input().moveAxis(), (Vec2{1, 0}));
}

}  // namespace
}  // namespace nn::inputtest

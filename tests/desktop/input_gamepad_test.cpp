/*
 * Feeds hand-made SDL controller events to the input mapper and checks the walk axis, look axis,
 * buttons and pause count that the game then sees. Each step handles its events in order, updates
 * the mapper and runs one frame, so expectations describe that frame alone. Stick positions and
 * held buttons last across steps until another event changes them, and later steps build on
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "input_test_support.h"

namespace nn::inputtest {
namespace {

struct StickCase {
  const char* name;
  Vec2 raw;  // as SDL reports it: +y is down
  Vec2 move;
};

// Cases share no stick state, since the fixture is built anew for each.
class InputGamepadStick : public InputWorld, public ::testing::WithParamInterface<StickCase> {};

// Pad 3 is never announced by a device event: its axis events alone must be enough.
TEST_P(InputGamepadStick, LeftStickWalksPastTheDeadZone) {
  step({padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, GetParam().raw.x),
        padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, GetParam().raw.y)});
  EXPECT_NEAR(input().moveAxis().x, GetParam().move.x, 2e-3f);
  EXPECT_NEAR(input().moveAxis().y, GetParam().move.y, 2e-3f);
}

// A push of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. The corner, 1.414 long, is cut to length 1.
// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, InputGamepadStick,
    ::testing::Values(StickCase{"Resting", {0.12f, 0.1f}, {0, 0}},     // inside the 0.2 dead zone
                      StickCase{"PastTheZone", {0.6f, 0}, {0.5f, 0}},  // rescaled: starts from 0 at the zone
                      StickCase{"FullRight", {1, 0}, {1, 0}}, StickCase{"FullUpIsForward", {0, -1}, {0, 1}},
                      StickCase{"CornerIsNoFaster", {1, 1}, {0.70711f, -0.70711f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputWorld, RightStickTurnsAtARate) {
  step({padAxis(0, SDL_CONTROLLER_AXIS_RIGHTX, 1), padAxis(0, SDL_CONTROLLER_AXIS_RIGHTY, -1)}, true, 0.5);
  // Over the rim the stick reads as full tilt along its direction: 150 degrees a second.
  EXPECT_NEAR(input().lookAxis().x, 75 * 0.70711f, 0.1f);
  EXPECT_NEAR(input().lookAxis().y, 75 * 0.70711f, 0.1f);  // up looks up
  // Only the vertical axis is sent; the horizontal one is still full, so half a second turns 150 *
  // 0.5 = 75 degrees.
  step({padAxis(0, SDL_CONTROLLER_AXIS_RIGHTY, 0)}, true, 0.5);
  EXPECT_NEAR(input().lookAxis().x, 75, 0.1f);
  EXPECT_NEAR(input().lookAxis().y, 0, 1e-4f);
  step({padAxis(0, SDL_CONTROLLER_AXIS_RIGHTX, 0.15f)}, true, 0.5);
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0}));
}

TEST_F(InputWorld, GamepadButtonsAndDpad) {
  step({padButton(0, SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  step({padButton(0, SDL_CONTROLLER_BUTTON_A, false)});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  // Press and release within one step must still show both edges, though the key is no longer
  // held.
  step({padButton(0, SDL_CONTROLLER_BUTTON_B, true), padButton(0, SDL_CONTROLLER_BUTTON_B, false)});
  EXPECT_EQ(keySeen("escape"), (Seen{true, false, true}));
  EXPECT_EQ(pauses, 1) << "B is the back key, which in play pauses";
  step({padButton(0, SDL_CONTROLLER_BUTTON_START, true)});
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(keySeen("pause"), (Seen{true, true, false}));
  step({padButton(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)});
  EXPECT_NEAR(input().moveAxis().x, -0.70711f, 1e-4f);
  EXPECT_NEAR(input().moveAxis().y, 0.70711f, 1e-4f);
}

TEST_F(InputWorld, TwoPadsAddUpAndAPadPulledOutLetsGo) {
  // Each pad alone is worth 0.5 after the dead zone, so together they walk at full speed.
  step({padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -0.6f), padAxis(2, SDL_CONTROLLER_AXIS_LEFTY, -0.6f),
        padButton(1, SDL_CONTROLLER_BUTTON_A, true), padButton(2, SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_NEAR(input().moveAxis().y, 1, 1e-3f);
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  // No button-up or centred axis comes first: the removal itself must drop what pad 2 held.
  step({padRemoved(2)});
  EXPECT_NEAR(input().moveAxis().y, 0.5f, 1e-3f);
  EXPECT_EQ(fire1(), (Seen{false, true, false})) << "pad 1 still holds it";
  step({padRemoved(1)});
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
}

}  // namespace
}  // namespace nn::inputtest

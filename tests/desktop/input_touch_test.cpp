#include <gtest/gtest.h>

#include "input_test_support.h"

namespace nn::inputtest {
namespace {

// Screen heights in touch units (x is normalised by the width, y by the height).
constexpr float kAcross = 720.0f / 1280;

struct JoystickCase {
  const char* name;
  Vec2 drag;  // in screen heights, +y up
  Vec2 move;
};

class InputTouchJoystick : public InputWorld, public ::testing::WithParamInterface<JoystickCase> {};

TEST_P(InputTouchJoystick, LeftHalfDragWalks) {
  const Vec2 d = GetParam().drag;
  step({finger(SDL_FINGERDOWN, 7, 0.2f, 0.6f), finger(SDL_FINGERMOTION, 7, 0.2f + d.x * kAcross, 0.6f - d.y)});
  EXPECT_NEAR(input().moveAxis().x, GetParam().move.x, 1e-3f);
  EXPECT_NEAR(input().moveAxis().y, GetParam().move.y, 1e-3f);
  step({finger(SDL_FINGERUP, 7, 0.2f + d.x * kAcross, 0.6f - d.y)});
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
}

// Full speed at 0.12 screen heights from where the finger landed.
INSTANTIATE_TEST_SUITE_P(Table, InputTouchJoystick,
                         ::testing::Values(JoystickCase{"Forward", {0, 0.12f}, {0, 1}},
                                           JoystickCase{"HalfRight", {0.06f, 0}, {0.5f, 0}},
                                           JoystickCase{"BeyondTheRim", {0, 0.3f}, {0, 1}},
                                           JoystickCase{"BackLeft", {-0.12f, -0.12f}, {-0.70711f, -0.70711f}},
                                           JoystickCase{"NoDrag", {0, 0}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputWorld, RightHalfDragLooks) {
  step({finger(SDL_FINGERDOWN, 1, 0.6f, 0.5f), finger(SDL_FINGERMOTION, 1, 0.7f, 0.45f, 0.1f, -0.05f)});
  // 180 degrees a screen height, on both axes: 0.1 of the width is 0.178 heights.
  EXPECT_NEAR(input().lookAxis().x, 0.1f / kAcross * 180, 1e-2f);
  EXPECT_NEAR(input().lookAxis().y, 9, 1e-3f);
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
}

TEST_F(InputWorld, TappingTheInterfaceWorksItsControls) {
  step({finger(SDL_FINGERDOWN, 1, kActionX, kActionY)});
  step({});  // the action button holds Fire1 from the frame after the interface saw the finger
  EXPECT_EQ(fire1(), (Seen{true, true, false}));
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0}));
  step({finger(SDL_FINGERMOTION, 1, kActionX - 0.01f, kActionY, -0.01f, 0)});
  EXPECT_EQ(input().lookAxis(), (Vec2{0, 0})) << "a finger on the interface does not look";
  step({finger(SDL_FINGERUP, 1, kActionX - 0.01f, kActionY)});
  step({});
  EXPECT_EQ(fire1(), (Seen{false, false, true}));

  step({finger(SDL_FINGERDOWN, 2, 1212.0f / 1280, 1 - 652.0f / 720),
        finger(SDL_FINGERUP, 2, 1212.0f / 1280, 1 - 652.0f / 720)});
  EXPECT_EQ(pauses, 1);
}

TEST_F(InputWorld, FingersWalkLookAndActAtOnce) {
  step({finger(SDL_FINGERDOWN, 10, 0.2f, 0.6f), finger(SDL_FINGERDOWN, 11, 0.6f, 0.4f),
        finger(SDL_FINGERDOWN, 12, kActionX, kActionY)});
  step({finger(SDL_FINGERMOTION, 10, 0.2f, 0.48f), finger(SDL_FINGERMOTION, 11, 0.65f, 0.4f, 0.05f, 0)});
  EXPECT_NEAR(input().moveAxis().y, 1, 1e-3f);
  EXPECT_GT(input().lookAxis().x, 10);
  EXPECT_EQ(fire1(), (Seen{true, true, false}));

  // A second finger on the interface waits: the interface has one pointer, held by the action button.
  step({finger(SDL_FINGERDOWN, 13, 1212.0f / 1280, 1 - 652.0f / 720),
        finger(SDL_FINGERUP, 13, 1212.0f / 1280, 1 - 652.0f / 720)});
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(fire1(), (Seen{false, true, false}));

  // A second finger on the left half with the joystick taken looks instead.
  step({finger(SDL_FINGERUP, 11, 0.65f, 0.4f), finger(SDL_FINGERDOWN, 14, 0.1f, 0.3f),
        finger(SDL_FINGERMOTION, 14, 0.1f, 0.25f, 0, -0.05f)});
  EXPECT_NEAR(input().lookAxis().y, 9, 1e-3f);

  step({finger(SDL_FINGERUP, 10, 0.2f, 0.48f), finger(SDL_FINGERUP, 12, kActionX, kActionY),
        finger(SDL_FINGERUP, 14, 0.1f, 0.25f)});
  step({});
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
  EXPECT_EQ(fire1(), (Seen{false, false, true}));
  EXPECT_FALSE(world.ui().pointerIsDown());
}

TEST_F(InputWorld, TouchOnAPanelOnlyWorksItsButtons) {
  popup->setActive(true);
  step({});
  step({}, true, 0.3);  // past the settling time
  // On the popup's dimmed backdrop, left half: no joystick.
  step({finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f), finger(SDL_FINGERMOTION, 1, 0.1f, 0.3f)});
  EXPECT_EQ(input().moveAxis(), (Vec2{0, 0}));
  step({finger(SDL_FINGERUP, 1, 0.1f, 0.3f)});
  const float okX = kOkX / 1280.0f, okY = kOkY / 720.0f;
  step({finger(SDL_FINGERDOWN, 2, okX, okY), finger(SDL_FINGERUP, 2, okX, okY)});
  EXPECT_EQ(clicks, "ok ");
}

}  // namespace
}  // namespace nn::inputtest

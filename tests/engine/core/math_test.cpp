/*
 * Pins down the conventions the rest of the engine's maths relies on: degrees, left-handed axes
 * with +z forward, and Euler angles held as pitch, yaw and roll in x, y and z. Results are
 * compared within tolerances. Where one rotation has several spellings, the tests compare the
 * angle between quaternions instead of their numbers.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace nn {
namespace {

void expectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol) << "x";
  EXPECT_NEAR(got.y, want.y, tol) << "y";
  EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Difference of two angles in degrees, folded into [0, 180].
float angleGap(float a, float b) {
  // 359.9 against 0.1 differs by 359.8, which folds to 0.2. Without the fold an angle that comes
  // back just under 360 instead of 0 would count as a miss.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

std::string show(Vec3 v) { return testing::PrintToString(std::vector<float>{v.x, v.y, v.z}); }

TEST(MathEulerTest, EulerAnglesRoundTrip) {
  // Angles as eulerAngles() reports them: pitch in [0, 90) or (270, 360), yaw and roll in [0, 360).
  const std::vector<Vec3> canonical = {
      {0, 0, 0},       {30, 0, 0},       {330, 0, 0},    {0, 45, 0},     {0, 270, 0},  {0, 0, 60},
      {10, 20, 30},    {80, 200, 300},   {280, 359, 1},  {45, 135, 225}, {89, 10, 20}, {271, 10, 20},
      {89.5f, 10, 20}, {270.5f, 350, 5}, {0, 359.9f, 0}, {0.01f, 0, 0},
  };
  for (Vec3 e : canonical) {
    SCOPED_TRACE(show(e));
    Quat q = Quat::euler(e);
    Vec3 back = q.eulerAngles();
    EXPECT_LT(angleGap(back.x, e.x), 0.01f) << show(back);
    EXPECT_LT(angleGap(back.y, e.y), 0.01f) << show(back);
    EXPECT_LT(angleGap(back.z, e.z), 0.01f) << show(back);
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
  // Straight up or down, and angles outside the reported ranges: the same rotation comes back.
  const std::vector<Vec3> other = {{90, 30, 40},    {270, 30, 40}, {90, 0, 0},    {120, 0, 0},
                                   {-30, -45, 400}, {180, 0, 0},   {-90, 10, 10}, {720, -720, 1080}};
  // At pitch 90 yaw and roll turn about the same line, so many triples mean one rotation, and
  // {120, 0, 0} cannot come back as 120. The angles are therefore turned into a quaternion again
  // and compared as rotations.
  for (Vec3 e : other) {
    SCOPED_TRACE(show(e));
    Quat q = Quat::euler(e);
    EXPECT_LT(angleBetween(Quat::euler(q.eulerAngles()), q), 0.02f) << show(q.eulerAngles());
  }
}

TEST(MathEulerTest, EulerAppliesRollThenPitchThenYaw) {
  Quat yaw = Quat::axisAngle({0, 1, 0}, 40), pitch = Quat::axisAngle({1, 0, 0}, 25),
       roll = Quat::axisAngle({0, 0, 1}, 70);
  // A product acts on a vector from the right, so roll comes first and yaw last.
  EXPECT_LT(angleBetween(Quat::euler({25, 40, 70}), yaw * pitch * roll), 1e-3f);
  expectNear(Quat::euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});   // yaw right
  expectNear(Quat::euler({90, 0, 0}) * Vec3{0, 0, 1}, {0, -1, 0});  // pitch down
}

TEST(MathQuatTest, LookRotationPointsForwardAndKeepsUpClose) {
  for (Vec3 dir : {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 0}, Vec3{1, 1, 1}, Vec3{0, 1, 0},
                   Vec3{0, -1, 0}, Vec3{0.001f, -1, 0}, Vec3{-3, 0.2f, -0.1f}}) {
    SCOPED_TRACE(show(dir));
    Quat q = Quat::lookRotation(dir);
    expectNear(q * Vec3{0, 0, 1}, normalize(dir));
    Vec3 up = q * Vec3{0, 1, 0};
    EXPECT_NEAR(dot(up, q * Vec3{0, 0, 1}), 0, 1e-4f);
    // Looking almost straight up or down leaves up.y near zero, where its sign says nothing.
    if (std::fabs(normalize(dir).y) < 0.99f) {
      EXPECT_GT(up.y, 0);
    }
  }
  // A zero vector gives no direction, and the answer is the identity.
  EXPECT_EQ(Quat::lookRotation({0, 0, 0}), Quat{});
}

TEST(MathQuatTest, SlerpAndAngles) {
  Quat a = Quat::euler({0, 0, 0}), b = Quat::euler({0, 90, 0});
  EXPECT_LT(angleBetween(slerp(a, b, 0), a), 1e-3f);
  EXPECT_LT(angleBetween(slerp(a, b, 1), b), 1e-3f);
  EXPECT_NEAR(slerp(a, b, 0.5f).eulerAngles().y, 45, 1e-2);
  // The same rotation with the opposite sign is the short way round.
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  // Taken at face value, negB lies 270 degrees away the other way round, and halfway would be a
  // yaw of 225 instead of 45.
  EXPECT_NEAR(slerp(a, negB, 0.5f).eulerAngles().y, 45, 1e-2);
  EXPECT_NEAR(angleBetween(a, b), 90, 1e-3);
  EXPECT_NEAR(angleBetween(b, negB), 0, 0.05);
  EXPECT_LT(angleBetween(b.inverse() * b, Quat{}), 0.05f);
}

TEST(MathVecTest, AxesAreLeftHanded) {
  expectNear(cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});  // right x up = forward
  // Zero length stays zero; dividing by it would give NaN.
  EXPECT_EQ(normalize({}), Vec3{});
  expectNear(normalize({3, 0, 4}), {0.6f, 0, 0.8f});
  EXPECT_FLOAT_EQ(distance({1, 1, 1}, {1, 4, 5}), 5);
  expectNear(lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3});
}

}  // namespace
}  // namespace nn

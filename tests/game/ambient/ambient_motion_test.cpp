#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/media/animator.h"
#include "game/ambient/head_look_at.h"
#include "game/ambient/move_up_down.h"
#include "game/ambient/scaling_object.h"
#include "game/horror_test_support.h"

namespace nn::horrortest {
namespace {

// ---- MoveUpDown ----------------------------------------------------------------------------------

class MoveUpDownTest : public HorrorWorldTest {};

TEST_F(MoveUpDownTest, BobsOnTheSineOfThePhysicsClockOnly) {
  GameObject* ghost = world.createObject("Ghost");
  ghost->setPosition({2, 1, 3});
  auto* bob = ghost->addComponent<MoveUpDown>();  // amplitude 0.5, frequency 1
  struct Row {
    double t;
    float y;
  };
  // The factor is pi: one full cycle every 2 s.
  const Row rows[] = {{0.5, 1.5f}, {1.0, 1.0f}, {1.5, 0.5f}, {2.0, 1.0f}, {2.5, 1.5f}};
  for (const Row& r : rows) {
    runFor(r.t - world.clock().time());
    ASSERT_NEAR(world.clock().fixedTime(), r.t, 1e-6);
    EXPECT_NEAR(ghost->position().y, r.y, 1e-4f) << "at " << r.t;
    EXPECT_EQ(ghost->position().x, 2);
    EXPECT_EQ(ghost->position().z, 3);
  }
  EXPECT_EQ(field(*bob, "posOffset"), json::array({2, 1, 3}));
  // A frame too short for a physics step leaves the physics clock, and so the height, where it was.
  const float before = ghost->position().y;
  world.frame(0.01);
  EXPECT_EQ(ghost->position().y, before);

  // Started late: its first frame jumps onto the curve of the absolute clock.
  GameObject* late = world.createObject("Late");
  late->setPosition({0, 4, 0});
  late->addComponent<MoveUpDown>();
  world.frame(0.02);  // clock 2.52 s: sin(2.52 pi) is nearly 1
  EXPECT_NEAR(late->position().y, 4 + 0.5f * std::sin(kPi * static_cast<float>(world.clock().fixedTime())), 1e-4f);
  EXPECT_GT(late->position().y, 4.49f);
}

// ---- ScalingObject -------------------------------------------------------------------------------

class ScalingObjectTest : public HorrorWorldTest {
 protected:
  ScalingObject* make(Vec3 base = {1, 1, 1}) {
    GameObject* button = world.createObject("LevelButton");
    button->setLocalScale(base);
    return button->addComponent<ScalingObject>();
  }
  float multiplier(const ScalingObject& s) { return field(s, "currScale").get<float>(); }
};

TEST_F(ScalingObjectTest, DefaultsPulseBetweenOneAndTwoTimesAfterShrinkingFromThree) {
  ScalingObject* pulse = make({2, 1, 0.5f});
  GameObject& o = pulse->object();
  // The scale each time the multiplier steps, and when.
  std::vector<float> turns;
  std::vector<double> at;
  float last = -1;
  while (world.clock().time() < 7) {
    world.frame(0.01);
    const float m = multiplier(*pulse);
    if (m == last) continue;
    last = m;
    turns.push_back(o.localScale().y);
    at.push_back(world.clock().time());
    // Each axis keeps its share of the base scale.
    EXPECT_NEAR(o.localScale().x, 2 * o.localScale().y, 1e-4f);
    EXPECT_NEAR(o.localScale().z, 0.5f * o.localScale().y, 1e-4f);
  }
  ASSERT_GE(turns.size(), 6u);
  const float expected[] = {3, 2, 1, 2, 1, 2};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(turns[i], expected[i], 1e-5f) << "turn " << i;
  // From 3 to 2 times a base of (2, 1, 0.5) is a distance of |base| = 2.29 at 2 units per second.
  EXPECT_NEAR(at[1] - at[0], length({2, 1, 0.5f}) / 2, 0.011);
}

TEST_F(ScalingObjectTest, ShrinkingFromThreeToTwoTakesTheDistanceOverTheSpeed) {
  ScalingObject* pulse = make();
  world.frame(0.01);
  const double start = world.clock().time();
  while (multiplier(*pulse) != 1 && world.clock().time() < 3) world.frame(0.01);
  EXPECT_NEAR(world.clock().time() - start, 0.866, 0.011);  // sqrt(3) / 2
}

TEST_F(ScalingObjectTest, MinSizeAboveOneShrinksToItAndStays) {
  ScalingObject* pulse = make();
  pulse->minSize = 2;
  runFor(5);
  EXPECT_EQ(pulse->object().localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(multiplier(*pulse), 2);
}

TEST_F(ScalingObjectTest, ChangeSizeStepsWithinTheBounds) {
  struct Row {
    float multiplier;
    bool bigger;
    float expected;
  };
  const Row rows[] = {{3, true, 4}, {3, false, 2}, {6, true, 6}, {1, false, 1}, {5.5f, true, 6}};
  for (const Row& r : rows) {
    ScalingObject* pulse = make({1, 2, 1});
    // The first frame steps the multiplier down from startSize at once; with no speed the scale
    // never arrives anywhere, so the frames leave it there.
    pulse->startSize = r.multiplier + 1;
    pulse->speed = 0;
    world.frame(0.02);
    ASSERT_EQ(multiplier(*pulse), r.multiplier);
    pulse->ChangeSize(r.bigger);
    EXPECT_EQ(multiplier(*pulse), r.expected) << r.multiplier << (r.bigger ? " bigger" : " smaller");
    EXPECT_EQ(field(*pulse, "targetScale"), json::array({r.expected, 2 * r.expected, r.expected}));
    world.destroy(&pulse->object());
    world.frame(0);
  }
}

TEST_F(ScalingObjectTest, EnabledLaterStartsItsPulseThen) {
  ScalingObject* pulse = make({1, 1, 1});
  pulse->setEnabled(false);
  runFor(1);
  EXPECT_EQ(pulse->object().localScale(), (Vec3{1, 1, 1}));
  pulse->setEnabled(true);
  world.frame(0);
  EXPECT_EQ(pulse->object().localScale(), (Vec3{3, 3, 3}));
}

// ---- HeadLookAt ----------------------------------------------------------------------------------

class HeadLookAtSetupTest : public HorrorWorldTest {};

TEST_F(HeadLookAtSetupTest, WarnsWhenTheAnimatorRunsNoLookAtPass) {
  for (bool ik : {false, true}) {
    GameObject* baby = world.createObject(ik ? "IkBaby" : "StiffBaby");
    baby->addComponent<Animator>()->ikEnabled = ik;
    baby->addComponent<HeadLookAt>()->target = world.createObject("Mum");
  }
  world.frame(0.02);
  EXPECT_EQ(lines(LogLevel::warning, "HeadLookAt on 'StiffBaby'").size(), 1u);
  EXPECT_TRUE(lines(LogLevel::warning, "IkBaby").empty());
}

}  // namespace
}  // namespace nn::horrortest

#include "game/guidance/foot_step.h"

#include <gtest/gtest.h>

#include "game/react_test_support.h"

namespace nn::reacttest {
namespace {

struct Moment {
  double time;
  const char* shown;
};

class FootStepTest : public ReactWorldTest {
 protected:
  FootStepTest() { load("game_react_trail"); }
  /// Which footprints of `trail` show, as a string of 0 and 1 in walking order.
  std::string shown(const std::string& trail) {
    std::string out;
    for (size_t i = 0; i < obj(trail).childCount(); ++i) out += obj(trail).child(i)->activeSelf() ? '1' : '0';
    return out;
  }
  /// Runs quarter-second frames (exact in binary) until the game clock reads `t`.
  void until(double t) {
    while (world.clock().time() < t - 1e-9) world.frame(0.25);
  }
};

TEST_F(FootStepTest, FootprintsShowOneByOneThenClearAndStartAgain) {
  // Four footprints, speed 1, started at game time 0 (the scene's footprints start active).
  const Moment moments[] = {
      {0, "0000"},   {0.25, "0000"}, {0.5, "1000"},  {1.25, "1000"}, {1.5, "1100"},
      {2.5, "1110"}, {3.5, "1111"},  {4.25, "1111"}, {4.5, "0000"},  {5.25, "0000"},
      {5.5, "1000"}, {6.5, "1100"},  {9.5, "0000"},  {10.5, "1000"},  // one cycle is (4 + 1) x speed = 5 s
  };
  for (const Moment& c : moments) {
    until(c.time);
    EXPECT_EQ(shown("Trail"), c.shown) << "at " << c.time << " s";
  }
}

TEST_F(FootStepTest, TrailStopsWhileTheGameIsPaused) {
  until(1.5);
  ASSERT_EQ(shown("Trail"), "1100");
  world.clock().setTimeScale(0);
  for (int i = 0; i < 20; ++i) world.frame(0.25);
  EXPECT_EQ(shown("Trail"), "1100");
  world.clock().setTimeScale(1);
  until(2.5);
  EXPECT_EQ(shown("Trail"), "1110");
}

TEST_F(FootStepTest, TrailStartsWhenItsObjectFirstBecomesActive) {
  // LateTrail: two footprints, speed 0.5, switched on at 2 s.
  until(2);
  EXPECT_EQ(shown("LateTrail"), "11");  // untouched until it starts
  obj("LateTrail").setActive(true);
  world.frame(0);
  EXPECT_EQ(shown("LateTrail"), "00");
  const Moment moments[] = {{2.25, "00"}, {2.5, "10"}, {3, "11"}, {3.5, "00"}, {4, "10"}};
  for (const Moment& c : moments) {
    until(c.time);
    EXPECT_EQ(shown("LateTrail"), c.shown) << "at " << c.time << " s";
  }
}

TEST_F(FootStepTest, NegativeSpeedIsReportedAndAdvancesEveryFrame) {
  GameObject* trail = world.createObject("Backwards");
  auto* steps = trail->addComponent<FootStep>();
  steps->speed = -1;
  for (const char* name : {"A", "B"}) steps->steps.push_back(world.createObject(name, trail));
  const double startedAt = world.clock().time();
  world.frame(0);
  bool warned = false;
  for (const LogLine& line : world.log().lines())
    warned |= line.level == LogLevel::warning && line.text.find("'Backwards'") != std::string::npos;
  EXPECT_TRUE(warned);
  until(startedAt + 0.5);
  EXPECT_EQ(shown("Backwards"), "10");
  world.frame(0.25);
  EXPECT_EQ(shown("Backwards"), "11");
  world.frame(0.25);
  EXPECT_EQ(shown("Backwards"), "00");
}

}  // namespace
}  // namespace nn::reacttest

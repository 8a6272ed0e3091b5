// The level flow's arithmetic on level numbers and counters at the ends of the 32-bit range, where
// only a hostile setting (a scene's test level, a damaged store, a console write) can put them:
// no step wraps round, the level still ends, and the log says what was refused.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/prefs.h"
#include "level_flow_support.h"

namespace nn::flowtest {
namespace {

using LevelNumbersTest = FlowTest;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST_F(LevelNumbersTest, StepsAtTheEndsOfTheRangeAreRefusedWithALogLineAndNothingWraps) {
  struct Case {
    const char* name;
    int level;
    std::function<void(FlowWorld&)> act;
    int levelAfter;
    std::optional<int> stored;  // "unlockedLevels" afterwards; nullopt: never written
    const char* error;          // part of the one error line, or nullptr for none
  };
  const Case cases[] = {
      {"completing the highest level number", kMax, [](FlowWorld& w) { w.flow().LevelComplete(); }, kMax, std::nullopt,
       "level 2147483647 has no next level number"},
      {"completing the one below it", kMax - 1, [](FlowWorld& w) { w.flow().LevelComplete(); }, kMax, kMax, nullptr},
      {"a rewarded skip on the highest", kMax, [](FlowWorld& w) { w.flow().testReward(); }, kMax, std::nullopt,
       "has no next level number"},
      {"restarting the lowest after a completion", kMin,
       [](FlowWorld& w) {
         GameConstants::isLevelComplete = true;
         w.flow().restartGame();
       },
       kMin, std::nullopt, "level -2147483648 has no level before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateReset::reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
    FlowWorld w(dir);
    w.startLevel(c.level);
    c.act(w);
    EXPECT_EQ(GameConstants::activeLevel, c.levelAfter);
    const std::vector<std::string> errors = w.lines(LogLevel::error);
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    if (c.stored)
      EXPECT_EQ(w.world.prefs().getInt("unlockedLevels", 0), *c.stored);
    else
      EXPECT_FALSE(w.world.prefs().hasKey("unlockedLevels"));
  }
}

TEST_F(LevelNumbersTest, ACompletionAtTheHighestNumberStillEndsTheLevelAndReportsIt) {
  FlowWorld w(dir);
  w.startLevel(kMax);
  w.flow().LevelComplete();
  EXPECT_TRUE(w.active("Canvas/LevelCompletePanel"));
  EXPECT_EQ(eventCount("level_complete_level_2147483647"), 1) << "the level just played, not one below it";
}

TEST_F(LevelNumbersTest, TheRateUsCounterStopsAtTheTopInsteadOfWrapping) {
  struct Case {
    int count, after;
  } cases[] = {{kMax, kMax}, {kMax - 1, kMax}, {kMin, kMin + 1}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    StateReset::reset();
    FlowWorld w(dir);
    w.startLevel(3);
    GameConstants::rateUsCount = c.count;
    w.flow().LevelComplete();
    EXPECT_EQ(GameConstants::rateUsCount, c.after);
    EXPECT_FALSE(w.active("Canvas/RateUsPanel")) << "only a count of 1 offers the rating";
  }
}

TEST_F(LevelNumbersTest, ADamagedUnlockedCountNeitherBlocksNorFakesProgress) {
  // What a completion of level 3 stores over each stored count: a replay below it keeps it, and
  // anything below 3 (however negative) is raised to 4.
  struct Case {
    int stored, expected;
  } cases[] = {{kMin, 4}, {-5, 4}, {0, 4}, {3, 4}, {kMax, kMax}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StateReset::reset();
    FlowWorld w(dir);
    w.world.prefs().setInt("unlockedLevels", c.stored);
    w.startLevel(3);
    w.flow().LevelComplete();
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(w.world.prefs().getInt("unlockedLevels", 0), c.expected);
    EXPECT_TRUE(w.lines(LogLevel::error).empty());
  }
}

}  // namespace
}  // namespace nn::flowtest

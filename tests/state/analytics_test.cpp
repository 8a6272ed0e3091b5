#include "state/analytics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/analytics/analytics_service.h"

namespace nn {
namespace {

class AnalyticsEvents : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = installAnalyticsService(std::make_unique<LocalAnalyticsService>()); }
  void TearDown() override { installAnalyticsService(std::move(previous_)); }
  std::unique_ptr<AnalyticsService> previous_;
};

TEST_F(AnalyticsEvents, EachOperationSendsExactlyItsComposedName) {
  struct Case {
    std::function<void()> send;
    const char* name;
  };
  const Case cases[] = {
      {[] { Analytics::LogLevelStart(3); }, "level_start_level_3"},
      {[] { Analytics::LogLevelComplete(10); }, "level_complete_level_10"},
      {[] { Analytics::LogLevelFail(11); }, "level_fail_level_11"},
      {[] { Analytics::LogLevelStart(0); }, "level_start_level_0"},
      {[] { Analytics::LogLevelFail(-4); }, "level_fail_level_-4"},
      {[] { Analytics::LogLevelComplete(INT_MAX); }, "level_complete_level_2147483647"},
      {[] { Analytics::LogLevelStart(INT_MIN); }, "level_start_level_-2147483648"},
      {[] { Analytics::LogEvent("RewardedVideo", "Failure", 1); }, "RewardedVideo_Failure_1"},
      {[] { Analytics::LogEvent("RewardedVideo", "skipLevel", 7); }, "RewardedVideo_skipLevel_7"},
      {[] { Analytics::LogEvent("GameExitted", "GamePlay", 1); }, "GameExitted_GamePlay_1"},
      {[] { Analytics::LogEvent("GamePlay", "MinutesPlayed:GreaterThanFive", 1); },
       "GamePlay_MinutesPlayed:GreaterThanFive_1"},
      {[] { Analytics::LogEvent("with space", "Mixed Case", 2.5f); }, "with space_Mixed Case_2.5"},
      {[] { Analytics::LogEvent("", "", 0); }, "__0"},
      {[] { Analytics::LogEvent("a", "b", -12); }, "a_b_-12"},
      {[] { Analytics::rewardGivenToUser("GamePlay", 1); }, "RewardSuccess_GamePlay_1"},
      {[] { Analytics::rewardedVideoFailed("GamePlay:skipLevelFailed", 1); },
       "RewardFailed_GamePlay:skipLevelFailed_1"},
      {[] { Analytics::rewardGivenToUser("Menu", -3); }, "RewardSuccess_Menu_-3"},
      // The value crosses as a float: integers beyond 2^24 round to the nearest float.
      {[] { Analytics::rewardedVideoFailed("S", 16777217); }, "RewardFailed_S_16777216"},
  };
  for (const Case& c : cases) {
    const size_t before = analyticsService().eventCount();
    c.send();
    ASSERT_EQ(analyticsService().eventCount(), before + 1) << c.name;
    EXPECT_EQ(analyticsService().events(before).front(), c.name);
  }
}

TEST(FloatText, WholeNumbersAreDigitsAloneAndFractionsTheShortestExactText) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {1, "1"},
      {7, "7"},
      {0, "0"},
      {-0.0f, "-0"},
      {-3, "-3"},
      {100, "100"},
      {1e6f, "1000000"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456790"},
      {1e14f, "100000000000000"},
      {1e15f, "1e+15"},
      {-3e38f, "-3e+38"},
      {1.5f, "1.5"},
      {0.1f, "0.1"},
      {5.01f, "5.01"},
      {4.9999995f, "4.9999995"},
      {1.0f / 3, "0.33333334"},
      {0.0025f, "0.0025"},
      {1e-5f, "0.00001"},
      {1e-6f, "1e-06"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::nanf(""), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(floatText(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace nn

/*
 * Checks how ad events turn into analytics events and debug log lines. One test builds the full
 * list of names from its pattern and sends every value through LogSender; the others pin member
 * spellings, the Logs switch, the level lines and how plain values are printed. Tests that read
 * the log note its size first and compare only what was added, while event checks can rely on the
 * fixture's analytics service starting empty.
 */
#include "ads/log_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/logging.h"
#include "ads_test_support.h"

namespace nn::adstest {
namespace {

using LogHelperTest = AdsWorldTest;

// The event names by value, built from the naming scheme rather than copied from the code.
std::vector<std::string> expectedEventNames() {
  // A name's position in this list is its event value, so the order of the pushes below is part of
  // what is tested. These two take 0 and 1.
  std::vector<std::string> names = {"TovixInitializing", "TovixInitialized"};
  // Steps run in the outer loop and tiers in the inner one, so a name sits at start + 3 * step +
  // tier. For iAd, Displayed is step 3 and M is tier 1: 2 + 9 + 1 = 12.
  auto formatSteps = [&names](const std::string& format, const std::vector<std::string>& steps) {
    for (const auto& step : steps)
      for (const char* tier : {"H", "M", "L"}) names.push_back("Tovix_" + format + "_" + step + "_" + tier + "_Ecpm");
  };
  // The full-screen and banner lists spell the no-inventory step differently, and both spellings
  // are what gets sent. Making them agree here would fail the comparison.
  const std::vector<std::string> fullScreen = {"LoadRequest", "ShowCall", "WillDisplay", "Displayed",
                                               "NoInventery", "Closed",   "Loaded"};
  const std::vector<std::string> banner = {"LoadRequest", "ShowCall", "Loaded", "Displayed", "NoInventory"};
  formatSteps("iAd", fullScreen);                                   // 2..22
  formatSteps("AB", banner);                                        // 23..37
  formatSteps("MB", banner);                                        // 38..52
  formatSteps("rAd", fullScreen);                                   // 53..73
  names.insert(names.end(), 3, "");                                 // 74..76: rewarded-video rewards have no name
  formatSteps("riAd", {"LoadRequest", "ShowCall", "NoInventery"});  // 77..85
  // Here the tier is the outer loop, so each tier takes three places in a row: Displayed, Closed
  // and an unnamed reward. Closed for M is 86 + 3 + 1 = 90, and the rewards fall on 88, 91 and 94.
  for (const char* tier : {"H", "M", "L"}) {                        // 86..94
    names.push_back(std::string("Tovix_riAd_Displayed_") + tier + "_Ecpm");
    names.push_back(std::string("Tovix_riAd_Closed_") + tier + "_Ecpm");
    names.push_back("");
  }
  return names;
}

TEST_F(LogHelperTest, LogSenderSendsTheTableNameOfEveryMemberAndNothingForTheRest) {
  const auto expected = expectedEventNames();
  // 2 + 21 + 15 + 15 + 21 + 3 + 9 + 9 = 95. The loop below indexes up to 94, so a wrong size has
  // to stop the test here.
  ASSERT_EQ(expected.size(), 95u);
  // Goes past both ends of the table, since a cast can produce values that no member has; those
  // must send nothing and not crash.
  for (int v = -2; v < 100; ++v) {
    SCOPED_TRACE(v);
    const std::string want = v >= 0 && v < 95 ? expected[static_cast<size_t>(v)] : "";
    // Taken anew for each value, so the checks below see only what this one send added.
    const size_t events = analyticsService().eventCount(), lines = world().log().size();
    LogHelper::LogSender(static_cast<Events>(v));
    if (want.empty()) {
      EXPECT_EQ(analyticsService().eventCount(), events);
      EXPECT_EQ(world().log().size(), lines);
    } else {
      EXPECT_EQ(analyticsService().events(events), std::vector<std::string>{want});
      EXPECT_EQ(logSince(lines), std::vector<std::string>{"info: R4M >> " + want});
    }
  }
}

TEST_F(LogHelperTest, MembersKeepTheirDeclaredValuesAndSpellings) {
  // The table test only casts integers and never touches a member by name. This one ties the names
  // to their numbers, so a renamed member stops compiling and a reordered one gives a wrong value.
  struct Case {
    Events member;
    int value;
    const char* name;
  };
  for (const Case& c : {Case{Events::Initializing, 0, "TovixInitializing"},
                        Case{Events::LoadIntersitiatial_Low_Ecpm, 4, "Tovix_iAd_LoadRequest_L_Ecpm"},
                        Case{Events::ShowIntersititial_Low_Ecpm, 7, "Tovix_iAd_ShowCall_L_Ecpm"},
                        Case{Events::Interstilial_Displayed_Medium_Ecpm, 12, "Tovix_iAd_Displayed_M_Ecpm"},
                        Case{Events::Interstital_Displayed_Low_Ecpm, 13, "Tovix_iAd_Displayed_L_Ecpm"},
                        Case{Events::Interstitial_NoInventory_High_Ecpm, 14, "Tovix_iAd_NoInventery_H_Ecpm"},
                        Case{Events::Interstilial_NoInventory_Medium_Ecpm, 15, "Tovix_iAd_NoInventery_M_Ecpm"},
                        Case{Events::SmallBanner_Show_LowEcpm, 28, "Tovix_AB_ShowCall_L_Ecpm"},
                        Case{Events::SmallBannner_Loaded_MediumEcpm, 30, "Tovix_AB_Loaded_M_Ecpm"},
                        Case{Events::SmallBanner_NoInventory_HighEcpm, 35, "Tovix_AB_NoInventory_H_Ecpm"},
                        Case{Events::MediumBanner_Show_LowEcpm, 43, "Tovix_MB_ShowCall_L_Ecpm"},
                        Case{Events::LoadRewardedVideo_High_Ecpm, 53, "Tovix_rAd_LoadRequest_H_Ecpm"},
                        Case{Events::RewardedAdReward_M_ECPM, 75, nullptr},
                        Case{Events::ShowRewardedInterstitialAd_H_ECPM, 80, "Tovix_riAd_ShowCall_H_Ecpm"},
                        Case{Events::RewardedInterstitialAdClosed_M_ECPM, 90, "Tovix_riAd_Closed_M_Ecpm"},
                        Case{Events::RewardedInterstitialAdReward_L_ECPM, 94, nullptr}}) {
    EXPECT_EQ(static_cast<int>(c.member), c.value);
    // A member without a name yields a null pointer rather than an empty string, as the rewards 75
    // and 94 show.
    if (c.name)
      EXPECT_STREQ(eventName(c.member), c.name);
    else
      EXPECT_EQ(eventName(c.member), nullptr) << c.value;
  }
}

TEST_F(LogHelperTest, LogsSwitchSilencesDebugLinesButNeverEvents) {
  // True is the silent setting: debug lines stop, while analytics events still go out.
  AdsManagerState::Logs = true;
  const size_t lines = world().log().size();
  LogHelper::LogGAEvent("Tovix_iAd_LoadRequest_H_Ecpm");
  LogHelper::LogSender(Events::LoadRewardedVideo_High_Ecpm);
  LogHelper::MissionOrLevelFailEventLog("Story", 3);
  Logging::Log("plain");
  EXPECT_EQ(world().log().size(), lines);
  // Four calls but two events: the level-fail line and the plain log line are debug output only,
  // so with the switch on they leave no trace.
  EXPECT_EQ(analyticsService().events(),
            (std::vector<std::string>{"Tovix_iAd_LoadRequest_H_Ecpm", "Tovix_rAd_LoadRequest_H_Ecpm"}));

  AdsManagerState::Logs = false;
  LogHelper::LogGAEvent("load failed: No fill, code 3");
  // `lines` is still the right starting point because the silenced calls above added nothing to
  // the log.
  EXPECT_EQ(logSince(lines), std::vector<std::string>{"info: R4M >> load failed: No fill, code 3"});
  // Skips the two events sent while the switch was on.
  EXPECT_EQ(analyticsService().events(2), std::vector<std::string>{"load failed: No fill, code 3"});
}

TEST_F(LogHelperTest, LevelLinesGoToTheDebugLogOnly) {
  const size_t lines = world().log().size();
  LogHelper::MissionOrLevelStartedEventLog("Story Mode", 3);
  LogHelper::MissionOrLevelFailEventLog("Story Mode", 3);
  LogHelper::MissionOrLevelCompletedEventLog("Story Mode", 3);
  // An empty mode leaves two underscores side by side and a negative level is printed as it is;
  // neither is rejected or tidied.
  LogHelper::MissionOrLevelFailEventLog("", -12);
  EXPECT_EQ(logSince(lines),
            (std::vector<std::string>{
                "info: R4M >> LevelStarted_Story Mode_Level_3", "info: R4M >> LevelFail_Story Mode_Level_Number_3",
                "info: R4M >> LevelComplete_Story Mode_Level_3", "info: R4M >> LevelFail__Level_Number_-12"}));
  EXPECT_EQ(analyticsService().eventCount(), 0u);
}

TEST_F(LogHelperTest, LogWritesAnyValueAsText) {
  const size_t lines = world().log().size();
  Logging::Log(42);
  // Must print as 1.5 without padding zeros; std::to_string would give 1.500000.
  Logging::Log(1.5f);
  Logging::Log(std::string("text"));
  EXPECT_EQ(logSince(lines), (std::vector<std::string>{"info: 42", "info: 1.5", "info: text"}));
  setGameWorld(nullptr);  // before any world exists the line goes to stderr instead
  Logging::Log("no world yet");
  // The fixture still owns its world after the global pointer is cleared, so its log can be read
  // to show that only the first three lines arrived there.
  EXPECT_EQ(world().log().size(), lines + 3);
}

}  // namespace
}  // namespace nn::adstest

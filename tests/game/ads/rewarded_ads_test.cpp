// The rewarded level skip and the rewarded video on the real gameplay scene through the simulated
// networks: the skip granted when the ad is watched, nothing when it is closed early, the failure
// message when it fails or when nothing is loaded anywhere, and rewards that come once.
#include <gtest/gtest.h>

#include "ad_scene_support.h"

namespace nn::adscene {
namespace {

constexpr const char* kSkip = "Canvas/LevelFailPanel/Window/SkipLevelButton";
constexpr const char* kFailureText = "No Reward At the Moment Or No Internet!";

class RewardedAds : public AdSceneTest {
 protected:
  /// Level `level` failed, its interstitial closed: the skip offer is on screen.
  void failLevel(int level) {
    playLevel(level);
    ok("call GamePlayManager.GameOver");
    if (untilOverlay(false) >= 0 && !onScreen().empty()) leaveAd(false);
    ASSERT_TRUE(shown("Canvas/LevelFailPanel"));
  }
  std::string rewardText() { return ok("get @GamePlayManager.rewardText")["text"]; }
};

TEST_F(RewardedAds, AWatchedRewardedInterstitialSkipsTheLevel) {
  startAds();
  failLevel(3);
  const std::size_t from = eventCount();
  tap(kSkip);
  EXPECT_EQ(onScreen(), "primary rewardedinterstitial");
  ok("step 2");
  EXPECT_EQ(GameConstants::activeLevel, 3) << "opening the ad grants nothing";
  leaveAd(true);
  ok("step 2");
  EXPECT_EQ(GameConstants::activeLevel, 4);
  EXPECT_EQ(world->activeScene(), "GamePlay");
  EXPECT_TRUE(shown("Canvas/ObjectivePanel")) << "the next level has started";
  EXPECT_TRUE(
      inOrder(events(), {"Tovix_riAd_ShowCall_H_Ecpm", "Tovix_riAd_Displayed_H_Ecpm", "RewardedVideo_skipLevel_3",
                         "RewardSuccess_GamePlay_1", "Tovix_riAd_Closed_H_Ecpm", "Tovix_riAd_LoadRequest_H_Ecpm"}))
      << testing::PrintToString(adEvents(from));
}

TEST_F(RewardedAds, AnAdClosedEarlyGrantsNothingAndALaterAdNeverRunsTheOldSkip) {
  startAds();
  failLevel(3);
  const std::string offer = rewardText();
  tap(kSkip);
  leaveAd(false);
  ok("step 2");
  EXPECT_EQ(GameConstants::activeLevel, 3);
  EXPECT_EQ(rewardText(), offer);
  EXPECT_TRUE(shown("Canvas/LevelFailPanel"));
  // A rewarded ad of another request, watched to the end, rewards that request only.
  wait(1);                      // the next rewarded interstitial loads
  manager().ShowRewardVideo();  // the first of the alternation: a rewarded video
  EXPECT_EQ(onScreen(), "primary rewarded");
  leaveAd(true);
  ok("step 2");
  EXPECT_EQ(GameConstants::activeLevel, 3);
  EXPECT_EQ(test::logLines(*world, LogLevel::info, "RewardGiven").size(), 1u) << "its own reward, once";
}

TEST_F(RewardedAds, ARewardedInterstitialThatFailsToShowSaysSoAndIsReplaced) {
  startAds(with({}, Network::Primary, Format::RewardedInterstitial, Fill::ShowFail));
  failLevel(3);
  const std::size_t loads = requestCount();
  tap(kSkip);
  ok("step 2");
  EXPECT_EQ(rewardText(), kFailureText);
  EXPECT_EQ(GameConstants::activeLevel, 3);
  EXPECT_EQ(requests(loads),
            (std::vector<std::string>{"show primary rewardedinterstitial test-rewarded-interstitial-unit",
                                      "load primary rewardedinterstitial test-rewarded-interstitial-unit"}))
      << "the spent ad is not tried again";
  EXPECT_FALSE(manager().IsRewardedInterstitialAdReady());
}

TEST_F(RewardedAds, WithNothingLoadedAnywhereTheSkipFailsAtOnce) {
  adnet::AdsConfig config = with({}, Network::Primary, Format::RewardedInterstitial, Fill::No);
  config = with(config, Network::Primary, Format::Rewarded, Fill::No);
  startAds(with(config, Network::Secondary, Format::Rewarded, Fill::No));
  failLevel(3);
  tap(kSkip);
  EXPECT_EQ(rewardText(), kFailureText);
  EXPECT_EQ(onScreen(), "");
  EXPECT_TRUE(inOrder(
      events(), {"Tovix_riAd_ShowCall_H_Ecpm", "RewardedVideo_Failure_1", "RewardFailed_GamePlay:skipLevelFailed_1"}));
  EXPECT_EQ(AdsLoadingStatus::riAdStatus, AdsLoadingStatus::NoInventory) << "a failed load does not hold the slot";
}

TEST_F(RewardedAds, WithoutARewardedInterstitialALoadedRewardedVideoServesTheSkip) {
  startAds(with({}, Network::Primary, Format::RewardedInterstitial, Fill::No));
  failLevel(3);
  tap(kSkip);
  EXPECT_EQ(onScreen(), "primary rewarded");
  EXPECT_TRUE(
      inOrder(events(), {"Tovix_riAd_ShowCall_H_Ecpm", "Tovix_rAd_ShowCall_H_Ecpm", "Tovix_rAd_WillDisplay_H_Ecpm"}));
  leaveAd(true);
  ok("step 2");
  EXPECT_EQ(GameConstants::activeLevel, 4);
  EXPECT_TRUE(inOrder(events(), {"Tovix_rAd_Displayed_H_Ecpm", "RewardedVideo_skipLevel_3", "Tovix_rAd_Closed_H_Ecpm",
                                 "Tovix_rAd_LoadRequest_H_Ecpm"}));
}

TEST_F(RewardedAds, ARewardedVideoThatFailsToShowFallsBackToTheSecondaryPlacement) {
  adnet::AdsConfig config = with({}, Network::Primary, Format::RewardedInterstitial, Fill::No);
  startAds(with(config, Network::Primary, Format::Rewarded, Fill::ShowFail));
  failLevel(3);
  tap(kSkip);  // the primary video fails to show: the player is told, the secondary placement loads
  ok("step 2");
  EXPECT_EQ(rewardText(), kFailureText);
  EXPECT_TRUE(inOrder(events(), {"Tovix_rAd_NoInventery_H_Ecpm", "RewardedVideo_Failure_1"}));
  EXPECT_TRUE(managerFlag("LumexRewarded"));
  wait(0.6);
  tap(kSkip);
  EXPECT_EQ(onScreen(), "secondary rewarded");
  leaveAd(true);
  ok("step 2");
  EXPECT_EQ(GameConstants::activeLevel, 4);
  EXPECT_TRUE(managerFlag("RewardVideo_High_Ecpm")) << "a completed secondary video hands back to the primary";
}

}  // namespace
}  // namespace nn::adscene

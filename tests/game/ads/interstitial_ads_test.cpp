// Interstitials on the real scenes through the simulated networks: the half second of overlay
// before each one (in real time, also while paused), the moments the game asks for one, the
// fallback to the secondary network and back, and loads that fail.
#include <gtest/gtest.h>

#include "ad_scene_support.h"
#include "engine/core/prefs.h"

namespace nn::adscene {
namespace {

using InterstitialAds = AdSceneTest;

TEST_F(InterstitialAds, TheOverlayComesHalfASecondOfRealTimeBeforeEachInterstitial) {
  startAds();
  ok("setpref unlockedLevels 11");
  ok("load Startup");
  wait(6.1);
  leaveAd(false);  // the app-open ad after the splash
  ok("click Canvas/PlayButton");
  wait(3.1);
  ASSERT_EQ(world->activeScene(), "LevelSelection");
  ok("click Canvas/Levels/Level3");
  EXPECT_NEAR(untilOverlay(true), 1.5, 0.05) << "1.5 s after the press, before the game";
  EXPECT_EQ(onScreen(), "");
  std::size_t from = eventCount();
  EXPECT_NEAR(untilOverlay(false), 0.5, 0.03);
  EXPECT_EQ(onScreen(), "primary interstitial");
  EXPECT_TRUE(inOrder(adEvents(from), {"Tovix_iAd_WillDisplay_H_Ecpm"}));
  leaveAd(false);
  wait(1.5);
  ASSERT_EQ(world->activeScene(), "GamePlay");
  tap("Canvas/ObjectivePanel/Window/CloseButton");

  // Paused, the game's clock stands still; the overlay's half second passes all the same.
  const std::size_t loads = requestCount();
  tap("Canvas/HUD/PauseButton");
  EXPECT_EQ(world->clock().timeScale(), 0);
  EXPECT_TRUE(shown(kOverlay));
  ok("call GamePlayManager.showAd");  // a second request while the overlay is up adds nothing
  from = eventCount();
  EXPECT_NEAR(untilOverlay(false), 0.5, 0.03);
  EXPECT_EQ(onScreen(), "primary interstitial");
  leaveAd(false);
  EXPECT_EQ(adEvents(from),
            (std::vector<std::string>{"Tovix_iAd_WillDisplay_H_Ecpm", "Interstitial ad full screen content opened.",
                                      "Interstitial ad recorded an impression.", "Interstitial ad paid 1500 USD.",
                                      "Tovix_iAd_Displayed_H_Ecpm", "Tovix_iAd_Loaded_H_Ecpm",
                                      "Interstitial ad full screen content closed.", "Tovix_iAd_Closed_H_Ecpm",
                                      "Tovix_iAd_LoadRequest_H_Ecpm"}));
  EXPECT_EQ(fullScreenRequests(loads), (std::vector<std::string>{"show primary interstitial test-interstitial-unit",
                                                                 "load primary interstitial test-interstitial-unit"}));

  // Level end and level failure each bring one too.
  struct End {
    const char* op;
    const char* panel;
  };
  for (const End& end : {End{"LevelComplete", "LevelCompletePanel"}, End{"GameOver", "LevelFailPanel"}}) {
    SCOPED_TRACE(end.op);
    tap("Canvas/PausePanel/Window/ResumeButton");
    wait(1);
    ok(std::string("call GamePlayManager.") + end.op);
    EXPECT_TRUE(shown(kOverlay));
    wait(0.55);
    EXPECT_EQ(onScreen(), "primary interstitial");
    leaveAd(false);
    tap(std::string("Canvas/") + end.panel + "/Window/RestartButton");
    wait(3.2);
    ok("step");
    tap("Canvas/ObjectivePanel/Window/CloseButton");
    tap("Canvas/HUD/PauseButton");
    wait(0.55);
    leaveAd(false);
  }
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(InterstitialAds, AFailedShowFallsBackToTheSecondaryPlacementThenBackToThePrimary) {
  startAds(with({}, Network::Primary, Format::Interstitial, Fill::ShowFail));
  std::size_t from = 0;
  playLevel(3);  // the ad before the game fails to show
  EXPECT_TRUE(
      inOrder(adEvents(from), {"Tovix_iAd_WillDisplay_H_Ecpm", "Tovix_iAd_NoInventery_H_Ecpm", "Load_Lumex_Int"}));
  EXPECT_TRUE(inOrder(requests(), {"show primary interstitial test-interstitial-unit",
                                   "load secondary interstitial test-interstitial-placement"}));
  EXPECT_TRUE(managerFlag("LumexAds"));
  EXPECT_EQ(AdsLoadingStatus::iAdStatus, AdsLoadingStatus::Loaded);

  from = eventCount();
  tap("Canvas/HUD/PauseButton");
  wait(0.55);
  EXPECT_EQ(onScreen(), "secondary interstitial");
  EXPECT_EQ(adEvents(from), (std::vector<std::string>{"Tovix_MB_ShowCall_L_Ecpm", "lumex_interstitial_loaded"}));
  leaveAd(false);
  EXPECT_TRUE(managerFlag("Interstitial_HighEcpm")) << "back to the primary network";
  EXPECT_FALSE(managerFlag("LumexAds"));
  EXPECT_EQ(AdsLoadingStatus::iAdStatus, AdsLoadingStatus::NotLoaded);

  // Nothing is loaded now: a request shows nothing until something loads again.
  tap("Canvas/PausePanel/Window/ResumeButton");
  tap("Canvas/HUD/PauseButton");
  EXPECT_FALSE(shown(kOverlay));
  wait(1);
  EXPECT_EQ(onScreen(), "");
  tap("Canvas/PausePanel/Window/ResumeButton");
  // The preloader's signal: 3.3 s of game time later the primary network is asked again.
  const std::size_t loads = requestCount();
  ok("setpref loadInterstitialAD 5");
  wait(3.2);
  EXPECT_EQ(requests(loads), std::vector<std::string>{});
  wait(0.2);
  EXPECT_EQ(requests(loads), std::vector<std::string>{"load primary interstitial test-interstitial-unit"});
  EXPECT_EQ(world->prefs().getInt("loadInterstitialAD", -1), 0);
}

TEST_F(InterstitialAds, AFailedPrimaryLoadFreesTheSlotAndTheSecondaryPlacementServes) {
  startAds(with({}, Network::Primary, Format::Interstitial, Fill::Error));
  ok("load Startup");
  wait(3.9);  // the interstitial is asked for at 3.2 s and fails at 3.7 s
  EXPECT_NE(AdsLoadingStatus::iAdStatus, AdsLoadingStatus::Loading);
  EXPECT_TRUE(inOrder(requests(), {"load primary interstitial test-interstitial-unit",
                                   "load secondary interstitial test-interstitial-placement"}));
  wait(0.5);
  leaveAd(false);  // the app-open ad of the startup screen
  EXPECT_TRUE(managerFlag("LumexAds"));
  manager().showWaitInterstitial();
  EXPECT_TRUE(shown(kOverlay));
  wait(0.55);
  EXPECT_EQ(onScreen(), "secondary interstitial");
}

TEST_F(InterstitialAds, ASecondaryLoadFailureIsAFailureAndThePrimaryIsAskedAgainLater) {
  adnet::AdsConfig config = with({}, Network::Primary, Format::Interstitial, Fill::Error);
  startAds(with(config, Network::Secondary, Format::Interstitial, Fill::No));
  ok("load Startup");
  wait(4.5);       // primary fails at 3.7 s, the secondary placement at 4.2 s
  leaveAd(false);  // the app-open ad of the startup screen
  EXPECT_EQ(AdsLoadingStatus::iAdStatus, AdsLoadingStatus::NoInventory);
  EXPECT_TRUE(managerFlag("Interstitial_HighEcpm"));
  EXPECT_FALSE(managerFlag("LumexAds"));
  std::size_t from = eventCount();
  manager().showWaitInterstitial();
  manager().ShowInterstitialAd();
  EXPECT_FALSE(shown(kOverlay)) << "no ad is claimed where none loaded";
  EXPECT_EQ(adEvents(from), std::vector<std::string>{});
  ok("step");
  EXPECT_EQ(onScreen(), "");

  // The network comes good: the retry 5 s after the failure loads, and the next request shows it.
  ads().setFill(Network::Primary, Format::Interstitial, Fill::Yes);
  const std::size_t loads = requestCount();
  wait(4.6);
  EXPECT_EQ(fullScreenRequests(loads), std::vector<std::string>{});
  wait(0.2);
  EXPECT_EQ(fullScreenRequests(loads), std::vector<std::string>{"load primary interstitial test-interstitial-unit"});
  wait(0.6);
  EXPECT_TRUE(manager().IsInterstitialAdReady());
  R4MAdHandler::ShowInterstitial();
  wait(0.55);
  EXPECT_EQ(onScreen(), "primary interstitial");
}

}  // namespace
}  // namespace nn::adscene

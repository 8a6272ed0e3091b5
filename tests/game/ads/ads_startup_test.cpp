// The ads manager of the startup scene on the simulated networks: the order and timing of the
// first requests, the one manager that survives every scene load, and the start without network
// with its single delayed attempt and the loads that recover once the network is back.
#include <gtest/gtest.h>

#include "ad_scene_support.h"
#include "engine/core/prefs.h"

namespace nn::adscene {
namespace {

using StartupAds = AdSceneTest;

TEST_F(StartupAds, RewardedFormatsLoadAsSoonAsThePrimaryIsReadyAndTheInterstitialThreeSecondsLater) {
  startAds();
  ok("load Startup");
  ok("step");
  EXPECT_TRUE(ads().network(Network::Primary).initRequested);
  EXPECT_EQ(requests(), std::vector<std::string>{}) << "nothing loads before the primary network is ready";
  EXPECT_FALSE(managerFlag("isTovixInitialized"));
  wait(0.25);  // the primary network is ready after 0.2 s
  EXPECT_TRUE(managerFlag("isTovixInitialized"));
  EXPECT_EQ(requests(), (std::vector<std::string>{"load primary rewardedinterstitial test-rewarded-interstitial-unit",
                                                  "load primary rewarded test-rewarded-unit",
                                                  "load primary appopen test-app-open-unit"}));
  wait(3);
  // Three seconds later the banners, first small, second small, medium, then the interstitial.
  EXPECT_EQ(requests(), (std::vector<std::string>{
                            "load primary rewardedinterstitial test-rewarded-interstitial-unit",
                            "load primary rewarded test-rewarded-unit", "load primary appopen test-app-open-unit",
                            "load primary banner1 test-banner-unit-1", "load primary banner2 test-banner-unit-2",
                            "load primary mrec test-mrec-unit", "load primary interstitial test-interstitial-unit"}));
  const auto r = ads().requests();
  ASSERT_EQ(r.size(), 7u);
  EXPECT_NEAR(r[0].time, 0.2, 0.05);
  EXPECT_NEAR(r[1].time, r[0].time, 1e-9);
  EXPECT_NEAR(r[2].time, r[0].time, 1e-9);
  EXPECT_NEAR(r[3].time - r[0].time, 3.0, 0.05);
  EXPECT_NEAR(r[6].time, r[3].time, 1e-9);
  wait(0.5);  // the interstitial's load time

  // The test set is in use: the secondary network got its game id in test mode.
  const adnet::NetworkRecord secondary = ads().network(Network::Secondary);
  EXPECT_TRUE(secondary.initialized);
  EXPECT_EQ(secondary.gameId, "test-game-0001");
  EXPECT_TRUE(secondary.testMode);
  EXPECT_EQ(field("AdsManager", "AdsManager.TOVIX_ID")["IntersitialID"], kInterstitialUnit);
  // The medium banner's answer and the interstitial's come at the same moment, in either order.
  const std::vector<std::string> events = adEvents();
  EXPECT_EQ(events.size(), 7u) << ::testing::PrintToString(events);
  EXPECT_TRUE(inOrder(
      events, {"Tovix_riAd_LoadRequest_H_Ecpm", "Tovix_rAd_LoadRequest_H_Ecpm", "lumex_advertisement_initialized_done",
               "Tovix_MB_LoadRequest_L_Ecpm", "Tovix_iAd_LoadRequest_H_Ecpm", "Tovix_MB_Loaded_L_Ecpm"}))
      << ::testing::PrintToString(events);
  EXPECT_TRUE(inOrder(events, {"Tovix_iAd_LoadRequest_H_Ecpm",
                               "Interstitial ad loaded with response : adapter simulated, response primary-4"}))
      << ::testing::PrintToString(events);
  EXPECT_EQ(world->app().sleepTimeout(), kSleepNever);
  EXPECT_EQ(world->prefs().getInt("showBanner1", -1), 0);
  EXPECT_EQ(world->prefs().getInt("showMediumBanner", -1), 0);
  EXPECT_EQ(world->prefs().getInt("showBanner2", -1), 0) << "this game uses the second banner";
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(StartupAds, OneManagerSurvivesEverySceneLoadAndASecondCopyRemovesItself) {
  startAds();
  ok("load Startup");
  AdsManager* first = &manager();
  wait(6.1);
  ASSERT_EQ(world->activeScene(), "MainMenu");
  ok("load Startup");  // a scene that brings a second copy
  ok("step 2");
  const TypeInfo& type = World::typeOf<AdsManager>();
  EXPECT_EQ(world->findComponents(type, true).size(), 1u);
  EXPECT_EQ(AdsManager::instance(), first);
  EXPECT_EQ(first->object().scene(), kKeptScene);
  ok("load MainMenu");
  EXPECT_EQ(AdsManager::instance(), first);
  std::vector<std::string> loads;
  for (const std::string& r : requests())
    if (r.rfind("load ", 0) == 0) loads.push_back(r);
  EXPECT_EQ(loads.size(), 7u) << "the networks were started once: " << ::testing::PrintToString(loads);
  EXPECT_NE(world->find(kOverlay), nullptr) << "the overlay went along with the kept manager";
}

TEST_F(StartupAds, OfflineTheNetworksGetOneAttemptAfterFiveSecondsAndTheLoadsRecoverOnceOnline) {
  network = Reachability::NotReachable;
  startAds();
  ok("load Startup");
  wait(3.9);
  EXPECT_EQ(world->activeScene(), "Startup");
  wait(0.2);
  EXPECT_EQ(world->activeScene(), "MainMenu") << "the startup screen goes on without the app-open ad";
  wait(0.8);  // 4.9 s
  EXPECT_FALSE(ads().network(Network::Primary).initRequested);
  EXPECT_FALSE(ads().network(Network::Secondary).initRequested);
  wait(0.2);
  EXPECT_TRUE(ads().network(Network::Primary).initRequested) << "the one attempt, whether or not the network is back";
  EXPECT_TRUE(ads().network(Network::Secondary).initRequested);
  wait(4);
  EXPECT_EQ(requests(), std::vector<std::string>{"load primary appopen test-app-open-unit"})
      << "offline, only the app-open ad, which never asks about the network, goes out";

  network = Reachability::LocalAreaNetwork;
  wait(6);
  // The small banners, asked for earlier by the main menu, come back on a later retry.
  EXPECT_EQ(requests(),
            (std::vector<std::string>{"load primary appopen test-app-open-unit",
                                      "load primary rewardedinterstitial test-rewarded-interstitial-unit",
                                      "load primary rewarded test-rewarded-unit", "load primary mrec test-mrec-unit",
                                      "load primary interstitial test-interstitial-unit"}));
  wait(1);
  EXPECT_TRUE(manager().IsInterstitialAdReady());
  EXPECT_TRUE(manager().IsRewardedAdReady());
  EXPECT_TRUE(manager().IsRewardedInterstitialAdReady());
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(StartupAds, AFailedLoadIsRetriedLaterEachTimeUntilItLoads) {
  startAds(with({}, Network::Primary, Format::RewardedInterstitial, Fill::Error));
  ok("load Startup");
  wait(17);
  std::vector<double> times;
  for (const adnet::RequestRecord& r : ads().requests())
    if (r.format == Format::RewardedInterstitial) times.push_back(r.time);
  ASSERT_EQ(times.size(), 3u);
  // Each answer comes 0.5 s after its request; the pause after it doubles: 5 s, then 10 s.
  EXPECT_NEAR(times[1] - times[0], 5.5, 0.05);
  EXPECT_NEAR(times[2] - times[1], 10.5, 0.05);
  EXPECT_EQ(AdsLoadingStatus::riAdStatus, AdsLoadingStatus::NoInventory);
  ads().setFill(Network::Primary, Format::RewardedInterstitial, Fill::Yes);
  wait(19.4);  // the third pause is 20 s: the retry goes out at 36.7 s
  EXPECT_FALSE(manager().IsRewardedInterstitialAdReady());
  wait(1);
  EXPECT_TRUE(manager().IsRewardedInterstitialAdReady());
}

TEST_F(StartupAds, WithoutNetworksInstalledTheManagerStartsNothingAndSaysSo) {
  ok("load Startup");
  wait(1);
  EXPECT_FALSE(manager().isTovixInitialized);
  EXPECT_EQ(test::logLines(*world, LogLevel::info, "no ad networks").size(), 1u);
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace nn::adscene

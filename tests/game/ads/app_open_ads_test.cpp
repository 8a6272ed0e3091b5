// The app-open ad on the real scenes and the simulated networks, as a player meets it: after the
// splash, on the return from another application, never right after the game's own full-screen
// ads, replaced when it went stale; the banners it hides and brings back; its failed loads and
// shows.
#include <gtest/gtest.h>

#include "ads/ads_test_support.h"
#include "app_open_support.h"
#include "state/game_constants.h"

namespace nn::adscene {
namespace {

using AppOpenAds = AppOpenSceneTest;
using Strings = std::vector<std::string>;

// Runs its test once with GameConstants::enableAds off and once with it on; the parameter is the
// value the game launches under.
class AppOpenAtStartup : public AppOpenSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AppOpenAtStartup, TheAdFollowsTheSplashOnlyWithAdsEnabledAndTheMenuComesOnTime) {
  const bool enableAds = GetParam();
  startGameAds();
  GameConstants::enableAds = enableAds;
  // 3.8 s is just short of the moment the startup screen asks for its ad and 4.1 s just past it,
  // so the checks on both sides pin that moment down.
  launch(3.8);
  EXPECT_EQ(onScreen(), "");
  wait(0.3);
  EXPECT_EQ(onScreen(), enableAds ? "primary appopen" : "");
  EXPECT_EQ(world->applicationPaused(), enableAds) << "the ad takes the game to the background";
  wait(2);
  EXPECT_EQ(world->activeScene(), "MainMenu");
  if (!enableAds) {
    EXPECT_EQ(requests(), std::vector<std::string>{}) << "no network was started, nothing asked";
    return;
  }
  ok("ads close");
  EXPECT_FALSE(world->applicationPaused());
  // AdShowing marks the next return to the game as the end of one of its own ads. The return reads
  // the flag and clears it; left set, it would swallow the next return from another application.
  EXPECT_FALSE(appOpen().AdShowing) << "the return from the game's own app-open ad was taken";
  EXPECT_EQ(info("App open ad full screen content closed.").size(), 1u);
  wait(0.6);
  EXPECT_EQ(count(kAppOpenLoad), 2u) << "the spent ad was replaced";
  EXPECT_EQ(onScreen(), "") << "coming back from the app-open ad shows no second one";
  EXPECT_TRUE(appOpen().IsAdAvailable());
  EXPECT_EQ(errors("App open"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EnableAds, AppOpenAtStartup, ::testing::Bool());

TEST_F(AppOpenAds, TheReturnFromAnotherApplicationShowsAFreshAdEachTime) {
  startGameAds();
  launch(6.1);
  ok("ads close");
  wait(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    leaveAndComeBack();
    EXPECT_EQ(onScreen(), "primary appopen");
    ok("ads close");
    wait(1);
  }
  // One show at the startup screen and one in each of the two rounds make three. The loads are one
  // ahead: the first at start-up plus a replacement after each of the three closes.
  EXPECT_EQ(count(kAppOpenShow), 3u);
  EXPECT_EQ(count(kAppOpenLoad), 4u);
}

TEST_F(AppOpenAds, TheReturnFromTheGamesOwnFullScreenAdShowsNoAppOpenAd) {
  struct Case {
    const char* name;
    std::function<void(AdsManager&)> show;
  };
  startGameAds();
  launch(6.1);
  ok("ads close");
  wait(3.5);  // the interstitial loads 3 s after the rewarded formats
  for (const Case& c : {Case{"interstitial", [](AdsManager& m) { m.ShowInterstitialAd(); }},
                        Case{"rewarded", [](AdsManager& m) { m.ShowRewardedVideo(RewardUserDelegate{}); }}}) {
    SCOPED_TRACE(c.name);
    c.show(manager());
    // Checked before any step runs: the flag has to be up before the ad sends the game to the
    // background, because the return that follows decides by it.
    EXPECT_TRUE(appOpen().AdShowing) << "set just before the show";
    ok("step");
    EXPECT_EQ(onScreen(), std::string("primary ") + c.name);
    EXPECT_TRUE(world->applicationPaused());
    ok("ads close");
    ok("step");
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(onScreen(), "") << "refused right after the game's own ad";
    EXPECT_FALSE(appOpen().AdShowing) << "read and cleared by the return";
    leaveAndComeBack();
    EXPECT_EQ(onScreen(), "primary appopen") << "the next return from elsewhere shows one";
    ok("ads close");
    wait(1);
  }
}

// A show of the game's own ad that fails takes nothing to the background, so the next return is
// one from another application and brings the app-open ad.
TEST_F(AppOpenAds, AFailedShowOfTheGamesOwnAdMissesNoReturnFromAnotherApplication) {
  struct Case {
    const char* name;
    adnet::AdsConfig config;
    std::function<void(AdsManager&)> show;
  };
  // With no fill on the primary network, the interstitial show falls through to the secondary one;
  // the last case makes that fallback fail at its show.
  const adnet::AdsConfig secondaryOnly = with({}, Network::Primary, Format::Interstitial, Fill::No);
  for (const Case& c :
       {Case{"interstitial", with({}, Network::Primary, Format::Interstitial, Fill::ShowFail),
             [](AdsManager& m) { m.ShowInterstitialAd(); }},
        Case{"rewarded", with({}, Network::Primary, Format::Rewarded, Fill::ShowFail),
             [](AdsManager& m) { m.ShowRewardedVideo(RewardUserDelegate{}); }},
        Case{"rewarded interstitial", with({}, Network::Primary, Format::RewardedInterstitial, Fill::ShowFail),
             [](AdsManager& m) { m.ShowRewardedInterstitial(); }},
        Case{"the secondary network's interstitial",
             with(secondaryOnly, Network::Secondary, Format::Interstitial, Fill::ShowFail),
             [](AdsManager& m) { m.ShowInterstitialAd(); }}}) {
    SCOPED_TRACE(c.name);
    // The fixture builds one world per test, so each case tears it down and sets up a new one by
    // hand; the networks and their request counts start afresh.
    TearDown();
    SetUp();
    startGameAds(c.config);
    launch(6.1);
    ok("ads close");
    wait(3.5);  // the interstitial loads 3 s after the rewarded formats
    // Taken before the show, so that the comparison below proves a request went out. Without it,
    // an ad that was never ready would also leave the screen empty, and the case would pass for
    // the wrong reason.
    const std::size_t shows = requestCount();
    c.show(manager());
    ok("step 2");
    ASSERT_GT(requestCount(), shows) << "the show was asked for";
    EXPECT_EQ(onScreen(), "");
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_FALSE(appOpen().AdShowing) << "taken back with the failure";
    leaveAndComeBack();
    EXPECT_EQ(onScreen(), "primary appopen") << "the return from elsewhere was not missed";
  }
}

TEST_F(AppOpenAds, AStaleAdIsRefusedOnResumeAndAFreshOneTakesItsPlace) {
  startGameAds();
  launch(6.1);
  ok("ads close");
  wait(1);
  // Four hours are 14400 s, so this puts the ads clock one second past the limit without any
  // waiting; the time since the load only adds to the ad's age.
  ok("ads clock +14401");
  EXPECT_FALSE(appOpen().IsAdAvailable()) << "older than four hours";
  leaveAndComeBack();
  EXPECT_EQ(onScreen(), "") << "the stale ad is not shown";
  EXPECT_EQ(count(kAppOpenLoad), 3u) << "a fresh one is asked for at once";
  EXPECT_EQ(appOpen().ad(), nullptr) << "the stale one is gone";
  wait(0.6);
  EXPECT_TRUE(appOpen().IsAdAvailable());
  EXPECT_NEAR(appOpen().expireTime() - AdsClock::now(), AppOpenAdManager::kFreshSeconds, 2);
  leaveAndComeBack();
  EXPECT_EQ(onScreen(), "primary appopen");
}

TEST_F(AppOpenAds, TheFacadeShowsAStaleButShowableAd) {
  startGameAds();
  // The ad is asked for at 0.2 s and is in by 0.7 s, so it is ready after 1 s, while the startup
  // screen's own ask is still about 3 s away and cannot interfere.
  launch(1);
  ok("ads clock +20000");
  R4MAdHandler::ShowOpenAd();
  ok("step");
  EXPECT_EQ(onScreen(), "primary appopen") << "only the return tests the age";
}

TEST_F(AppOpenAds, TheBannersHideWhileItIsOnScreenAndComeBackAtTheirPlaces) {
  struct Case {
    const char* position;
    std::vector<std::string> restored;
  };
  adstest::registerAdsTestTypes();
  startGameAds();
  launch(6.1);
  ok("ads close");
  wait(1);
  auto* spy = world->createObject("BannerSpy")->addComponent<adstest::FakeAdsManager>();
  appOpen().handler = Ref<AdHandler>(spy);
  // The stored place picks the call for the medium banner, and the name has to match exactly: the
  // empty text and the lower-case topright match no anchor, so no ShowMediumBanner is sent, while
  // the small banners come back all the same.
  for (const Case& c : {Case{"TopRight", {"ShowMediumBanner(TopRight)", "Show_SmallBanner1", "Show_SmallBanner2"}},
                        Case{"Center", {"ShowMediumBanner(Center)", "Show_SmallBanner1", "Show_SmallBanner2"}},
                        Case{"", {"Show_SmallBanner1", "Show_SmallBanner2"}},
                        Case{"topright", {"Show_SmallBanner1", "Show_SmallBanner2"}}}) {
    SCOPED_TRACE(c.position);
    world->prefs().setString("AdPosition", c.position);
    // In these keys 5 stands for shown and 3 for hidden by the app-open ad. That is kept apart
    // from 1, hidden by the game, so the close can tell which banners to bring back.
    setBanners(5, 5, 5);
    spy->calls.clear();
    leaveAndComeBack();
    EXPECT_EQ(banners(), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(spy->calls,
              (std::vector<std::string>{"HideMediumBannerEvent", "Hide_SmallBanner1Event", "Hide_SmallBanner2Event"}));
    spy->calls.clear();
    ok("ads close");
    EXPECT_EQ(banners(), (std::vector<int>{5, 5, 5})) << "shown again, whatever the stored place";
    EXPECT_EQ(spy->calls, c.restored);
    wait(1);
  }
}

// The banners as the network holds them: both small banners up in the main menu and the medium
// banner at the top right, then the app-open ad as the startup screen asks for it and on the return
// from another application, shown or failing to show.
TEST_F(AppOpenAds, TheNetworksBannersLeaveTheScreenForItAndComeBackInTheirPlaces) {
  struct Case {
    const char* what;
    Fill fill;    // the app-open ad's
    bool resume;  // on the return from another application, else as the startup screen asks
  };
  const Strings all = {"banner1 BottomLeft", "banner2 Bottom", "mrec TopRight"};
  for (const Case& c : {Case{"the startup screen's ask", Fill::Yes, false},
                        Case{"the return from another application", Fill::Yes, true},
                        Case{"a failed show as the startup screen asks", Fill::ShowFail, false},
                        Case{"a failed show on the return", Fill::ShowFail, true}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startGameAds(with({}, Network::Primary, Format::AppOpen, c.fill));
    launch(6.1);
    if (!onScreen().empty()) ok("ads close");
    wait(3.1);  // the main menu has asked for the small banners
    ASSERT_EQ(world->activeScene(), "MainMenu");
    // The top right differs from the BottomLeft that the facade uses, so a restore that ignored
    // the stored place would be caught by the checks after the close.
    manager().ShowMediumBanner(saveADPos::TopRight);
    ASSERT_EQ(onScreenBanners(), all);
    ASSERT_EQ(keys(), "5 5 5");
    ASSERT_TRUE(appOpen().IsAdAvailable());
    const std::size_t loads = count(kAppOpenLoad);

    if (c.resume)
      leaveAndComeBack();
    else
      R4MAdHandler::ShowOpenAd();
    // The startup screen's own ask was the first show, this is the second. A show that fails
    // counts as well, since its request was sent.
    EXPECT_EQ(count(kAppOpenShow), 2u);
    if (c.fill == Fill::Yes) {
      EXPECT_EQ(onScreen(), "primary appopen");
      wait(1);
      EXPECT_EQ(keys(), "3 3 3") << "hidden for the app-open ad";
      for (const adnet::BannerRecord& b : ads().banners())
        EXPECT_FALSE(b.visible) << adnet::formatName(b.format) << " is visible under the app-open ad";
      ok("ads close");
    }
    ok("step 2");
    EXPECT_EQ(onScreen(), "");
    EXPECT_EQ(onScreenBanners(), all) << "each banner back at its place";
    EXPECT_EQ(keys(), "5 5 5");
    EXPECT_EQ(world->prefs().getString("AdPosition"), "TopRight");
    EXPECT_EQ(count(kAppOpenLoad), loads + 1) << "a new app-open ad is asked for";
    EXPECT_FALSE(appOpen().AdShowing);
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(views(Format::Mrec).size(), 1u);
  }
}

TEST_F(AppOpenAds, BannersThatWereNotShownStayAsTheyWere) {
  startGameAds();
  launch(6.1);
  ok("ads close");
  wait(1);
  // Only a key at 5 is touched: 1 0 5 (medium, first, second) becomes 1 0 3 under the ad and 1 0 5
  // again after the close. Setting all three to 5 on the close would bring up banners the game had
  // not shown.
  setBanners(1, 0, 5);
  leaveAndComeBack();
  EXPECT_EQ(banners(), (std::vector<int>{1, 0, 3}));
  ok("ads close");
  EXPECT_EQ(banners(), (std::vector<int>{1, 0, 5}));
}

TEST_F(AppOpenAds, AFailedShowBringsTheBannersBackAndLoadsAnew) {
  startGameAds(with({}, Network::Primary, Format::AppOpen, Fill::ShowFail));
  launch(1);
  setBanners(5, 5, 0);
  R4MAdHandler::ShowOpenAd();
  ok("step 2");
  EXPECT_EQ(onScreen(), "");
  EXPECT_EQ(banners(), (std::vector<int>{5, 5, 0})) << "restored as after a close";
  EXPECT_EQ(errors("App open ad failed to open full screen content with error : ").size(), 1u);
  EXPECT_EQ(count(kAppOpenLoad), 2u);
  EXPECT_FALSE(appOpen().AdShowing) << "nothing left the game, so the next return is a return";
  EXPECT_FALSE(world->applicationPaused());
}

TEST_F(AppOpenAds, AFailedLoadIsAskedAgainAfterABackOffThatGrowsToAMinute) {
  startGameAds(with({}, Network::Primary, Format::AppOpen, Fill::No));
  launch(0.8);
  ASSERT_EQ(count(kAppOpenLoad), 1u);
  EXPECT_EQ(errors("app open ad failed to load an ad with error : ").size(), 1u);
  // Asked at 0.2 s, refused at 0.7 s; again 5, 10, 20, 40, 60, 60 s after each refusal.
  double at = 0.7;
  std::size_t expected = 1;
  // The first round in numbers: the refusal came at 0.7 s and the pause is 5 s, so the retry is
  // due at 5.7 s. The count is still 1 at 5.5 s and 2 at 5.9 s; the refusal at 6.2 s is the base
  // of the next pause.
  for (double delay : {5.0, 10.0, 20.0, 40.0, 60.0, 60.0}) {
    SCOPED_TRACE(delay);
    const double start = ads().now();
    wait(at + delay - start - 0.2);
    EXPECT_EQ(count(kAppOpenLoad), expected);
    wait(0.4);
    EXPECT_EQ(count(kAppOpenLoad), ++expected);
    at += delay + 0.5;
    wait(at - ads().now() + 0.05);
  }
  // Changed right after a refusal, so the retry due 60 s later is the first to meet the new fill;
  // its answer takes another 0.5 s, which the 61 s still cover.
  ads().setFill(Network::Primary, Format::AppOpen, Fill::Yes);
  wait(61);
  EXPECT_TRUE(appOpen().IsAdAvailable()) << "the retries go on until one fills";
  leaveAndComeBack();
  EXPECT_EQ(onScreen(), "primary appopen");
}

TEST_F(AppOpenAds, AShowWithoutAnAdSaysSoAndTouchesNoBanner) {
  startGameAds(with({}, Network::Primary, Format::AppOpen, Fill::No));
  launch(1);
  setBanners(5, 5, 5);
  R4MAdHandler::ShowOpenAd();
  EXPECT_EQ(errors("App open ad is not ready yet.").size(), 1u);
  // The banners are hidden only when there is an ad to show. Hiding them first would leave them at
  // 3 with no close to bring them back.
  EXPECT_EQ(banners(), (std::vector<int>{5, 5, 5}));
}

}  // namespace
}  // namespace nn::adscene

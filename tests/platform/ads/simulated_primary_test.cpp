// The simulated primary network as the ads code meets it: loads by kind and unit that fill, have
// no fill or fail with a code after their load time, shows that open or fail, the viewer leaving
// with or without the reward, banners, and the record of requests.
#include <gtest/gtest.h>

#include "platform/ads/ads_sim_support.h"

namespace nn::adnet {
namespace {

using testing::Lines;
using testing::SimulatedAdsTest;

TEST_F(SimulatedAdsTest, InitialisationCompletesAfterItsTime) {
  AdsConfig config;
  config[Network::Primary].initSeconds = 1;
  start(config);
  ads().primary().initialize([this](const InitStatus& s) { rec_.add("ready " + s.adapters.at(0).name); });
  // The request is noted as soon as the call is made, while the completed state below waits for
  // the clock.
  EXPECT_TRUE(ads().network(Network::Primary).initRequested);
  // Stops 0.1 short of the configured second, and the next step reaches it exactly. Together they
  // show that the answer comes neither early nor late.
  ads().advance(0.9);
  EXPECT_EQ(rec_.take(), Lines{});
  EXPECT_FALSE(ads().network(Network::Primary).initialized);
  ads().advance(0.1);
  EXPECT_EQ(rec_.take(), Lines{"ready simulated"});
  EXPECT_TRUE(ads().network(Network::Primary).initialized);
}

TEST_F(SimulatedAdsTest, EachFullScreenKindFillsOnlyOnceItsLoadTimeHasPassed) {
  AdsConfig config;
  // Only this format is slowed down. The three kinds in the loop keep the default of 0.5 seconds,
  // which is what the helper waits.
  config[Network::Primary][Format::Rewarded].loadSeconds = 2;
  start(config);
  for (auto kind : {FullScreenKind::Interstitial, FullScreenKind::RewardedInterstitial, FullScreenKind::AppOpen}) {
    const auto ad = load(kind, "unit");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->kind(), kind);
    EXPECT_TRUE(ad->canShow());
    EXPECT_EQ(ad->responseInfo().adapterName, "simulated");
  }
  // Waiting 1.9 of the 2 seconds returns no ad because the callback has not run yet. The request
  // stays pending.
  EXPECT_FALSE(load(FullScreenKind::Rewarded, "slow", 1.9));
  // One line for each kind in the loop. The slow load has added neither an ad nor an error.
  EXPECT_EQ(rec_.take().size(), 3u);
  // Completes the load the helper gave up waiting for. Its callback still works because it shares
  // the result slot with the helper.
  ads().advance(0.1);
  EXPECT_EQ(rec_.take(), Lines{"load slow"});
}

TEST_F(SimulatedAdsTest, NoFillAndErrorsEndTheLoadWithTheirCodes) {
  // The setting applies to loads that follow, so it comes before the requests.
  ads().setFill(Network::Primary, Format::Interstitial, Fill::No);
  ads().setFill(Network::Primary, Format::AppOpen, Fill::Error, 42);
  EXPECT_FALSE(load(FullScreenKind::Interstitial, "i"));
  EXPECT_FALSE(load(FullScreenKind::AppOpen, "a"));
  // No fill has the fixed code 3, while a load error carries the code that was set, here 42, both
  // in the number and in the text.
  EXPECT_EQ(rec_.take(), (Lines{"load error code 3: No fill.", "load error code 42: Simulated load error 42."}));
  // The switch is per format and per network: the others still fill.
  EXPECT_TRUE(load(FullScreenKind::Rewarded, "r"));
}

TEST_F(SimulatedAdsTest, AShownAdOpensRecordsItsImpressionIsPaidAndStaysUntilTheViewerCloses) {
  const auto ad = load(FullScreenKind::Interstitial, "inter-1");
  rec_.take();
  ad->show();
  ads().settle();
  // The order is part of the check: opened, impression, then the payment. The amount is in micros,
  // so 1500 stands for 0.0015 USD.
  EXPECT_EQ(rec_.take(), (Lines{"opened", "impression", "paid 1500 USD"}));
  // Checked with ASSERT because the lines below dereference the result, which is empty when no ad
  // is on screen.
  ASSERT_TRUE(ads().showing());
  EXPECT_EQ(ads().showing()->unit, "inter-1");
  EXPECT_EQ(ads().showing()->format, Format::Interstitial);
  EXPECT_FALSE(ads().showing()->rewarded);
  // An ad can be shown once, so it is used up while it is still on screen.
  EXPECT_FALSE(ad->canShow());
  EXPECT_FALSE(ads().watchAd()) << "an interstitial has no reward to watch for";
  ASSERT_TRUE(ads().clickAd());
  ASSERT_TRUE(ads().closeAd());
  ads().settle();
  EXPECT_EQ(rec_.take(), (Lines{"clicked", "closed"}));
  EXPECT_FALSE(ads().showing());
  // With nothing on screen there is nothing to close, and the call says so by returning false.
  EXPECT_FALSE(ads().closeAd());
}

TEST_F(SimulatedAdsTest, EachShowOfTheSameUnitPutsANewSerialOnScreen) {
  std::uint64_t first = 0;
  for (int round = 0; round < 2; ++round) {
    const auto ad = load(FullScreenKind::Interstitial, "inter-1");
    ad->show();
    // No settling is needed first: the ad counts as on screen as soon as show() returns, before
    // its events are known to have been delivered.
    ASSERT_TRUE(ads().showing());
    if (round == 0)
      first = ads().showing()->serial;
    else
      EXPECT_NE(ads().showing()->serial, first);
    ads().closeAd();
  }
}

TEST_F(SimulatedAdsTest, ARewardedAdWatchedToTheEndEarnsItsRewardBeforeItClosesAndClosedEarlyEarnsNothing) {
  for (auto kind : {FullScreenKind::Rewarded, FullScreenKind::RewardedInterstitial}) {
    for (bool watch : {true, false}) {
      SCOPED_TRACE(std::string(kindName(kind)) + (watch ? " watched" : " closed early"));
      const auto ad = load(kind, "r");
      ad->show([this](const Reward& r) { rec_.add(fmt::format("reward {} {}", r.type, r.amount)); });
      ads().settle();
      // Drops the load and opening lines, so that only what leaving the ad causes is compared.
      rec_.take();
      ASSERT_TRUE(ads().showing() && ads().showing()->rewarded);
      ASSERT_TRUE(watch ? ads().watchAd() : ads().closeAd());
      ads().settle();
      // The reward must come before the close, since code that acts on the close needs to know by
      // then whether it was earned. An early close reports no reward at all.
      EXPECT_EQ(rec_.take(), (watch ? Lines{"reward reward 1", "closed"} : Lines{"closed"}));
    }
  }
}

TEST_F(SimulatedAdsTest, TheScriptedViewerLeavesOnTheirOwnAfterTheViewTime) {
  AdsConfig config;
  // Assigning a whole behaviour puts the members not named here back to their defaults, so the ad
  // still fills after the usual load time.
  config[Network::Primary][Format::Rewarded] = {.viewer = Viewer::Watch, .viewSeconds = 2};
  config[Network::Primary][Format::RewardedInterstitial] = {.viewer = Viewer::Close, .viewSeconds = 1};
  start(config);
  const auto watched = load(FullScreenKind::Rewarded, "r");
  watched->show([this](const Reward&) { rec_.add("reward"); });
  // The viewing time runs from the show. At 1.9 of 2 seconds the ad is still up, and the last 0.1
  // makes the viewer leave.
  ads().advance(1.9);
  rec_.take();
  EXPECT_TRUE(ads().showing());
  ads().advance(0.1);
  EXPECT_EQ(rec_.take(), (Lines{"reward", "closed"}));
  const auto closed = load(FullScreenKind::RewardedInterstitial, "ri");
  closed->show([this](const Reward&) { rec_.add("reward"); });
  ads().advance(1);
  // Nothing was taken since the load, so the list covers the ad's whole life. It has no reward
  // line, because this viewer closes.
  EXPECT_EQ(rec_.take(), (Lines{"load ri", "opened", "impression", "paid 1500 USD", "closed"}));
  EXPECT_FALSE(ads().showing());
}

TEST_F(SimulatedAdsTest, ShowFailuresReportWhyAndLeaveNothingOnScreen) {
  const auto first = load(FullScreenKind::Interstitial, "i");
  // Two loaded ads of one unit can exist side by side. Only showing is limited to one at a time.
  const auto second = load(FullScreenKind::Interstitial, "i");
  rec_.take();
  first->show();
  second->show();  // one full-screen ad at a time
  ads().closeAd();
  first->show();  // used up
  // Set after both ads were loaded, so it can affect the second one only at its show.
  ads().setFill(Network::Primary, Format::Interstitial, Fill::ShowFail);
  second->show();  // the behaviour at show time decides
  ads().settle();
  // The failures stand in the order of the calls. The second ad fails first with code 5 and later
  // with code 0, not code 4, so being refused because of another ad did not use it up.
  EXPECT_EQ(rec_.take(),
            (Lines{"opened", "impression", "paid 1500 USD", "failedToOpen code 5: Another full-screen ad is on screen.",
                   "closed", "failedToOpen code 4: The ad has already been shown.",
                   "failedToOpen code 0: Simulated failure to show."}));
  EXPECT_FALSE(ads().showing());
  // The simulated failure, unlike the earlier refusal, does use the ad up.
  EXPECT_FALSE(second->canShow());
}

TEST_F(SimulatedAdsTest, EveryLoadAndShowIsRecordedInOrderWithItsTimeNetworkFormatAndUnit) {
  // The handlers are left empty: requests are recorded whether or not anyone listens for the
  // answer.
  ads().primary().load(FullScreenKind::RewardedInterstitial, "ri-unit", {}, {});
  ads().primary().load(FullScreenKind::Rewarded, "rv-unit", {}, {});
  ads().advance(3);
  const auto banner = ads().primary().createBanner({"b1", BannerSize::Standard, BannerAnchor::Bottom});
  banner->load({});
  // The clock stands at 3.25 when the helper makes its request, and at 3.75 after its wait of 0.5
  // seconds, which is the time recorded for the show and for the last load.
  ads().advance(0.25);
  const auto ad = load(FullScreenKind::Interstitial, "i-unit");
  ad->show();
  ads().secondary().load("Rewarded_Placement", {});
  const auto r = ads().requests();
  // The later lines index the list, so a wrong count has to stop the test here. The six are five
  // loads, one of them a banner's, and one show.
  ASSERT_EQ(r.size(), 6u);
  auto text = [](const RequestRecord& q) {
    return fmt::format("{} {} {} {} {}", q.time, networkName(q.network), formatName(q.format), q.unit,
                       requestKindName(q.kind));
  };
  EXPECT_EQ(text(r[0]), "0 primary rewardedinterstitial ri-unit load");
  EXPECT_EQ(text(r[1]), "0 primary rewarded rv-unit load");
  EXPECT_EQ(text(r[2]), "3 primary banner1 b1 load");
  EXPECT_EQ(text(r[3]), "3.25 primary interstitial i-unit load");
  EXPECT_EQ(text(r[4]), "3.75 primary interstitial i-unit show");
  EXPECT_EQ(text(r[5]), "3.75 secondary rewarded Rewarded_Placement load");
  // The argument is the number of records to skip: 5 of the 6 leaves the last one, and 6 leaves
  // none.
  EXPECT_EQ(ads().requests(5).size(), 1u);
  EXPECT_TRUE(ads().requests(6).empty());
}

TEST_F(SimulatedAdsTest, BannersLoadShowHideMoveAndRecordAnImpressionOncePerAdShownVisible) {
  AdsConfig config;
  // Listing a unit fixes its format, so the error set for Banner2 below applies to this banner.
  config.units["listed"] = Format::Banner2;
  config[Network::Primary][Format::Banner2].fill = Fill::Error;
  config[Network::Primary][Format::Banner2].errorCode = 9;
  start(config);
  const auto b1 = ads().primary().createBanner({"first", BannerSize::Standard, BannerAnchor::Top});
  // The size alone makes this one an Mrec, with no listing. It is never loaded, so it adds no line
  // to the record.
  const auto mrec = ads().primary().createBanner({"m", BannerSize::MediumRectangle, BannerAnchor::BottomLeft});
  const auto b2 = ads().primary().createBanner({"listed", BannerSize::Standard, BannerAnchor::TopRight});
  for (const auto& b : {b1, mrec, b2}) b->setEvents(testing::recordingBannerEvents(rec_));
  b1->load({});
  b1->hide();  // the game keeps a banner hidden until it asks for it
  b2->load({});
  ads().advance(0.5);
  // The hidden banner still loads but reports no impression, because it has not been seen yet.
  EXPECT_EQ(rec_.take(), (Lines{"loaded", "failedToLoad code 9: Simulated load error 9."}));
  b1->show();
  b1->hide();
  b1->show();
  b1->setAnchor(BannerAnchor::Center);
  ads().settle();
  // Two shows of the same loaded ad give one impression and one payment, and moving the banner
  // adds none.
  EXPECT_EQ(rec_.take(), (Lines{"impression", "paid 1500"}));
  const auto state = ads().banners();
  // The states come in the order of creation, b1, mrec, b2, which the indexes below rely on.
  ASSERT_EQ(state.size(), 3u);
  EXPECT_EQ(state[0].format, Format::Banner1);
  EXPECT_TRUE(state[0].loaded && state[0].visible);
  EXPECT_EQ(state[0].anchor, BannerAnchor::Center);
  EXPECT_EQ(state[1].format, Format::Mrec);
  EXPECT_FALSE(state[1].loaded);
  EXPECT_EQ(state[2].format, Format::Banner2);
  EXPECT_FALSE(state[2].loaded);
  ASSERT_TRUE(ads().clickBanner(Format::Banner1));
  EXPECT_FALSE(ads().clickBanner(Format::Banner2)) << "nothing loaded to click";
  ads().settle();
  // A banner click opens and closes something over the game, so it gives three events where a
  // full-screen ad reports only the click.
  EXPECT_EQ(rec_.take(), (Lines{"clicked", "opened", "closed"}));
  mrec->destroy();
  EXPECT_EQ(ads().banners().size(), 2u);
}

TEST_F(SimulatedAdsTest, StandardBannersThatAreNotListedAreTheFirstAndSecondBannerInTheOrderSeen) {
  const auto a = ads().primary().createBanner({"a", BannerSize::Standard, BannerAnchor::Top});
  const auto b = ads().primary().createBanner({"b", BannerSize::Standard, BannerAnchor::Bottom});
  // The same unit again gets the format it was given first. The banners are counted by unit id and
  // not by object, so a third object does not need a third format.
  const auto again = ads().primary().createBanner({"a", BannerSize::Standard, BannerAnchor::Top});
  const auto s = ads().banners();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].format, Format::Banner1);
  EXPECT_EQ(s[1].format, Format::Banner2);
  EXPECT_EQ(s[2].format, Format::Banner1);
}

// The setters hold to the same limits as the configuration text: two formats for the secondary
// network, failing shows for full-screen formats only, and no negative times or codes.
TEST_F(SimulatedAdsTest, BehaviourSwitchesRefuseWhatANetworkCannotDo) {
  EXPECT_THROW(ads().setFill(Network::Secondary, Format::AppOpen, Fill::No), std::invalid_argument);
  EXPECT_THROW(ads().setFill(Network::Primary, Format::Mrec, Fill::ShowFail), std::invalid_argument);
  EXPECT_THROW(ads().setLoadSeconds(Network::Primary, Format::Mrec, -1), std::invalid_argument);
  EXPECT_THROW(ads().setFill(Network::Primary, Format::Rewarded, Fill::Error, -2), std::invalid_argument);
  ads().setLoadSeconds(Network::Secondary, Format::Rewarded, 7);
  EXPECT_EQ(ads().behaviour(Network::Secondary, Format::Rewarded).loadSeconds, 7);
  // The 7 seconds went to the other network's rewarded format only. This one still has the default
  // of 0.5.
  EXPECT_EQ(ads().behaviour(Network::Primary, Format::Rewarded).loadSeconds, 0.5);
}

}  // namespace
}  // namespace nn::adnet

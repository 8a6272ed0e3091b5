// The simulated secondary network: initialisation, placements that load or fail to, and shows
// that start and complete, are skipped, or fail.
#include <gtest/gtest.h>

#include "platform/ads/ads_sim_support.h"

namespace nn::adnet {
namespace {

using testing::Lines;
using testing::SimulatedAdsTest;

// The listeners built here turn callbacks into lines of text in rec_, which the base fixture
// provides, so a test compares a whole run of callbacks, order included, with one list. Taking the
// lines also empties rec_, so each comparison covers just what came in since the previous take.
class SecondaryTest : public SimulatedAdsTest {
 protected:
  SecondaryInitListener initListener() {
    return {.complete = [this] { rec_.add("init complete"); },
            .failed = [this](SecondaryInitError e,
                             const std::string& m) { rec_.add(fmt::format("init failed {} {}", errorName(e), m)); }};
  }
  // An error's name goes before its message, so a failed load reads like "failedToLoad
  // Interstitial_X NO_FILL No fill."
  SecondaryLoadListener loadListener() {
    return {.loaded = [this](const std::string& p) { rec_.add("loaded " + p); },
            .failedToLoad =
                [this](const std::string& p, SecondaryLoadError e, const std::string& m) {
                  rec_.add(fmt::format("failedToLoad {} {} {}", p, errorName(e), m));
                }};
  }
  // A skipped ad also arrives through complete; only the state at the end of the line, COMPLETED
  // or SKIPPED, tells the two apart.
  SecondaryShowListener showListener() {
    return {.failure = [this](const std::string& p, SecondaryShowError e,
                              const std::string& m) { rec_.add(fmt::format("failure {} {} {}", p, errorName(e), m)); },
            .start = [this](const std::string& p) { rec_.add("start " + p); },
            .click = [this](const std::string& p) { rec_.add("click " + p); },
            .complete = [this](const std::string& p,
                               CompletionState s) { rec_.add(fmt::format("complete {} {}", p, completionName(s))); }};
  }
  // Simulated time has to move before the network reports back. The final take throws away "init
  // complete", so a test that calls this starts from an empty record.
  void initialise() {
    ads().secondary().initialize("game-1", true, initListener());
    ads().advance(0.2);
    rec_.take();
  }
};

TEST_F(SecondaryTest, InitialisationKeepsTheGameIdAndTestFlagAndCanBeScriptedToFail) {
  ads().secondary().initialize("game-1", true, initListener());
  ads().advance(0.2);
  EXPECT_EQ(rec_.take(), Lines{"init complete"});
  const NetworkRecord net = ads().network(Network::Secondary);
  EXPECT_TRUE(net.initialized);
  EXPECT_EQ(net.gameId, "game-1");
  EXPECT_TRUE(net.testMode);

  // Starting again with a scripted config gives a network that has not been initialised, so the
  // success above cannot leak into the last check below.
  AdsConfig config;
  config[Network::Secondary].initFails = true;
  start(config);
  ads().secondary().initialize("game-1", false, initListener());
  // Both calls are made before time moves, and the answers come back in call order. The empty id
  // is reported as INVALID_ARGUMENT even though initFails is set, so the argument check wins over
  // the scripted failure.
  ads().secondary().initialize("", false, initListener());
  ads().advance(0.2);
  EXPECT_EQ(rec_.take(), (Lines{"init failed INTERNAL_ERROR Simulated initialisation failure.",
                                "init failed INVALID_ARGUMENT The game id is empty."}));
  EXPECT_FALSE(ads().network(Network::Secondary).initialized);
}

TEST_F(SecondaryTest, PlacementsLoadOrFailAfterTheirLoadTime) {
  // A load made before initialisation still gets an answer: its listener hears INITIALIZE_FAILED.
  ads().secondary().load("Interstitial_X", loadListener());
  ads().advance(0.5);
  EXPECT_EQ(rec_.take(), Lines{"failedToLoad Interstitial_X INITIALIZE_FAILED The network is not initialised."});
  initialise();
  // The fill is set per format, and each placement picks up the one for its own format. The 7
  // comes back in the message of the failed rewarded load.
  ads().setFill(Network::Secondary, Format::Interstitial, Fill::No);
  ads().setFill(Network::Secondary, Format::Rewarded, Fill::Error, 7);
  ads().secondary().load("Interstitial_X", loadListener());
  ads().secondary().load("Rewarded_X", loadListener());
  ads().secondary().load("Rewarded_X", {});  // no listener: nobody is told
  // Nothing may be reported at 0.4 s, and both answers must be there at 0.5 s, which pins the load
  // time between the two.
  ads().advance(0.4);
  EXPECT_EQ(rec_.take(), Lines{});
  ads().advance(0.1);
  EXPECT_EQ(rec_.take(), (Lines{"failedToLoad Interstitial_X NO_FILL No fill.",
                                "failedToLoad Rewarded_X INTERNAL_ERROR Simulated load error 7."}));
  // The same placement loads once its fill is restored, so an earlier failure does not stick to
  // it.
  ads().setFill(Network::Secondary, Format::Rewarded, Fill::Yes);
  ads().secondary().load("Rewarded_X", loadListener());
  ads().advance(0.5);
  EXPECT_EQ(rec_.take(), Lines{"loaded Rewarded_X"});
}

TEST_F(SecondaryTest, AShowNeedsALoadedPlacementAndUsesItUp) {
  initialise();
  // Nothing has been loaded yet, so this show gives the first NOT_READY line.
  ads().secondary().show("Interstitial_X", showListener());
  ads().secondary().load("Interstitial_X", loadListener());
  ads().advance(0.5);
  ads().secondary().show("Interstitial_X", showListener());
  // The show has to settle before the ad counts as on screen. The assertion then stops the test
  // before showing() is dereferenced.
  ads().settle();
  ASSERT_TRUE(ads().showing());
  EXPECT_EQ(ads().showing()->network, Network::Secondary);
  EXPECT_EQ(ads().showing()->format, Format::Interstitial);
  ads().clickAd();
  ads().closeAd();
  // No load comes between this show and the closed one, so it fails like the very first: one load
  // pays for one show.
  ads().secondary().show("Interstitial_X", showListener());
  ads().settle();
  // Nothing was taken since initialise(), so this list covers the whole test. Closing an
  // interstitial counts as COMPLETED, unlike closing a rewarded ad early.
  EXPECT_EQ(rec_.take(),
            (Lines{"failure Interstitial_X NOT_READY Placement Interstitial_X is not loaded.", "loaded Interstitial_X",
                   "start Interstitial_X", "click Interstitial_X", "complete Interstitial_X COMPLETED",
                   "failure Interstitial_X NOT_READY Placement Interstitial_X is not loaded."}));
}

TEST_F(SecondaryTest, ARewardedPlacementWatchedCompletesAndClosedEarlyIsSkipped) {
  initialise();
  // Each pass loads again because the show before it used the placement up. The first pass watches
  // to the end and the second closes early.
  for (bool watch : {true, false}) {
    ads().secondary().load("RewardedVideo", loadListener());  // rewarded by its name
    ads().advance(0.5);
    ads().secondary().show("RewardedVideo", showListener());
    ads().settle();
    ASSERT_TRUE(watch ? ads().watchAd() : ads().closeAd());
    ads().settle();
  }
  EXPECT_EQ(rec_.take(), (Lines{"loaded RewardedVideo", "start RewardedVideo", "complete RewardedVideo COMPLETED",
                                "loaded RewardedVideo", "start RewardedVideo", "complete RewardedVideo SKIPPED"}));
}

TEST_F(SecondaryTest, TheUnitListNamesWhatAPlacementServesAndAShowFailureUsesItUp) {
  AdsConfig config;
  // The name "video" does not say which format it serves, so the entry in units has to decide it.
  // ShowFail lets the load succeed and makes only the show fail.
  config.units["video"] = Format::Rewarded;
  config[Network::Secondary][Format::Rewarded].fill = Fill::ShowFail;
  start(config);
  initialise();
  ads().secondary().load("video", loadListener());
  ads().advance(0.5);
  ads().secondary().show("video", showListener());
  // This second show comes before anything settles, yet it gets NOT_READY rather than another
  // player error: the failing show has already consumed the load.
  ads().secondary().show("video", showListener());
  ads().settle();
  EXPECT_EQ(rec_.take(), (Lines{"loaded video", "failure video VIDEO_PLAYER_ERROR Simulated failure to show.",
                                "failure video NOT_READY Placement video is not loaded."}));
  EXPECT_EQ(ads().requests().back().format, Format::Rewarded);
}

TEST_F(SecondaryTest, OneFullScreenAdAtATimeAcrossBothNetworks) {
  initialise();
  // The primary ad is shown and left open, so it still holds the screen when the secondary one
  // asks for it.
  const auto primary = load(FullScreenKind::Interstitial, "i");
  primary->show();
  ads().secondary().load("Interstitial_X", loadListener());
  ads().advance(0.5);
  // Drops the lines from loading and showing so far, leaving only the refusal to compare.
  rec_.take();
  // The placement is loaded, so the refusal can only come from the other network's ad, and that ad
  // must still be showing afterwards.
  ads().secondary().show("Interstitial_X", showListener());
  ads().settle();
  EXPECT_EQ(rec_.take(), Lines{"failure Interstitial_X ALREADY_SHOWING Another full-screen ad is on screen."});
  EXPECT_EQ(ads().showing()->network, Network::Primary);
}

}  // namespace
}  // namespace nn::adnet

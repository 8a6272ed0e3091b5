// The console's ads family against the simulated networks: what the report shows, the viewer's
// actions, the switches, the clock, consent and the application going to the background.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ad_face_support.h"

namespace nn::adface {
namespace {

using adnet::Format;
using adnet::FullScreenKind;
using adnet::Network;
using ::testing::HasSubstr;

using AdConsole = AdFaceTest;

// Takes the report twice: once before anything happens, then after an interstitial was loaded and
// shown, a secondary rewarded ad requested and a banner loaded.
TEST_F(AdConsole, TheReportListsEveryRequestInOrderTheAdOnScreenTheBannersAndEachFormat) {
  json before = ok("ads");
  EXPECT_EQ(before["showing"], nullptr);
  EXPECT_EQ(before["requests"], json::array());
  EXPECT_EQ(before["banners"], json::array());
  // The formats are listed even before any request, with a null source while no ad is held.
  ASSERT_EQ(before["formats"].size(), 7u);
  EXPECT_EQ(before["formats"]["interstitial"], (json{{"status", "NotLoaded"}, {"source", nullptr}}));
  EXPECT_EQ(before["formats"]["appopen"]["status"], nullptr) << "the app-open ad has no slot of its own";

  // Accounts for the first two requests: the load at time 0, then the show after the 36 frames
  // that loadPrimary runs for 0.6 seconds.
  auto ad = showPrimary(FullScreenKind::Interstitial, "inter-unit");
  ads->secondary().load("rewardedVideo", {});
  auto banner = ads->primary().createBanner({.unitId = "banner-unit", .anchor = adnet::BannerAnchor::BottomLeft});
  banner->load({.nonPersonalized = true});
  // Gives the banner's load time to finish, since the report is expected to call it loaded and
  // visible.
  frames(0.6);
  // Set by hand because the report reads its statuses from these shared values, not from the
  // simulated networks. That is why banner1 is expected as Loading below although the simulated
  // banner has already loaded.
  AdsLoadingStatus::iAdStatus = AdsLoadingStatus::Loaded;
  AdsLoadingStatus::smallBannerStatus = AdsLoadingStatus::Loading;

  json r = ok("ads");
  EXPECT_EQ(r["showing"], (json{{"format", "interstitial"}, {"network", "primary"}, {"unit", "inter-unit"}}));
  ASSERT_EQ(r["requests"].size(), 4u);
  EXPECT_EQ(r["requests"][0], (json{{"time", 0},
                                    {"network", "primary"},
                                    {"format", "interstitial"},
                                    {"unit", "inter-unit"},
                                    {"kind", "load"},
                                    {"nonPersonalized", false}}));
  EXPECT_EQ(r["requests"][1]["kind"], "show");
  // The tolerance of 0.02 is a little more than one frame of 1/60 second.
  EXPECT_NEAR(r["requests"][1]["time"].get<double>(), 0.6, 0.02) << "the simulation's clock moved with the frames";
  // The time is compared with itself, which leaves it out of the check while the other fields must
  // match exactly.
  EXPECT_EQ(r["requests"][2], (json{{"time", r["requests"][2]["time"]},
                                    {"network", "secondary"},
                                    {"format", "rewarded"},
                                    {"unit", "rewardedVideo"},
                                    {"kind", "load"},
                                    {"nonPersonalized", false}}));
  EXPECT_EQ(r["requests"][3]["format"], "banner1");
  EXPECT_EQ(r["requests"][3]["nonPersonalized"], true) << "the load asked for non-personalised ads";
  EXPECT_EQ(r["banners"], (json::array({{{"format", "banner1"},
                                         {"unit", "banner-unit"},
                                         {"anchor", "BottomLeft"},
                                         {"loaded", true},
                                         {"visible", true}}})));
  EXPECT_EQ(r["formats"]["interstitial"], (json{{"status", "Loaded"}, {"source", "primary"}}));
  EXPECT_EQ(r["formats"]["banner1"], (json{{"status", "Loading"}, {"source", nullptr}}));
}

TEST_F(AdConsole, TheAdsManagersHooksSayWhereALoadedAdComesFrom) {
  // The fixture has already added these commands without hooks, so this second call has to replace
  // them for the report to change.
  addAdCommands(*console, *ads,
                {.status = [](Format f) -> std::optional<AdsLoadingStatus::Value> {
                   if (f == Format::AppOpen) return AdsLoadingStatus::Loaded;
                   return AdsLoadingStatus::NotLoaded;
                 },
                 .source = [](Format f) -> std::optional<Network> {
                   if (f == Format::Interstitial) return Network::Secondary;
                   return std::nullopt;
                 }});
  json r = ok("ads");
  // Status and source come from separate hooks and are reported as given, even when a format that
  // is not loaded names a source.
  EXPECT_EQ(r["formats"]["interstitial"], (json{{"status", "NotLoaded"}, {"source", "secondary"}}));
  // The hook supplies a status for the app-open ad, which is null in the report without hooks.
  EXPECT_EQ(r["formats"]["appopen"], (json{{"status", "Loaded"}, {"source", nullptr}}));
}

TEST_F(AdConsole, CloseAndWatchFailWithNothingToActOnAndEachRunsOneFrame) {
  EXPECT_EQ(fails("ads close"), "ads: no full-screen ad is on screen");
  EXPECT_EQ(fails("ads watch"), "ads: no rewarded ad is on screen");
  // With an interstitial on screen, `ads watch` gets past the check for an empty screen and fails
  // for the other reason: this kind of ad has no reward.
  auto inter = showPrimary(FullScreenKind::Interstitial, "i");
  EXPECT_THAT(fails("ads watch"), HasSubstr("(interstitial) has no reward to watch for"));
  // Read after the failing commands and the frames of showPrimary, so the difference below belongs
  // to `ads close` alone.
  const auto frame = world.clock().frameCount();
  ok("ads close");
  EXPECT_EQ(world.clock().frameCount(), frame + 1);
  EXPECT_EQ(ok("ads")["showing"], nullptr);
  // Nothing is on screen by now, yet the usage error is expected: the argument count is checked
  // before the screen.
  EXPECT_EQ(fails("ads close extra"), "ads: usage: ads close");
}

TEST_F(AdConsole, AWatchedRewardedAdEarnsItsRewardAndOneClosedEarlyNothing) {
  for (const char* action : {"ads watch", "ads close"}) {
    SCOPED_TRACE(action);
    // The counter belongs to the fixture and outlives one pass, so the reward of the watched ad
    // would otherwise count in the pass that closes early.
    rewards = 0;
    auto ad = showPrimary(FullScreenKind::Rewarded, "r");
    ok(action);
    // Checked with no extra frames in between, so the reward must arrive within the frame that the
    // command itself runs.
    EXPECT_EQ(rewards, std::string(action) == "ads watch" ? 1 : 0);
    EXPECT_EQ(ads->showing(), std::nullopt);
  }
}

TEST_F(AdConsole, FillSetsHowANetworkAnswersLaterRequestsOfAFormat) {
  struct Case {
    const char* line;
    Network network;
    Format format;
    adnet::Fill fill;
    int code;
  };
  // An answer without a code must leave the error code at 0; only the `error 7` line sets one.
  for (const Case& c :
       {Case{"ads fill interstitial primary no", Network::Primary, Format::Interstitial, adnet::Fill::No, 0},
        Case{"ads fill rewarded secondary error 7", Network::Secondary, Format::Rewarded, adnet::Fill::Error, 7},
        Case{"ads fill appopen primary showfail", Network::Primary, Format::AppOpen, adnet::Fill::ShowFail, 0},
        Case{"ads fill mrec primary yes", Network::Primary, Format::Mrec, adnet::Fill::Yes, 0}}) {
    SCOPED_TRACE(c.line);
    ok(c.line);
    EXPECT_EQ(ads->behaviour(c.network, c.format).fill, c.fill);
    EXPECT_EQ(ads->behaviour(c.network, c.format).errorCode, c.code);
  }
  ok("ads loadtime rewardedinterstitial primary 2.5");
  EXPECT_DOUBLE_EQ(ads->behaviour(Network::Primary, Format::RewardedInterstitial).loadSeconds, 2.5);
  // A later load answers as switched.
  ok("ads fill interstitial primary error 42");
  // Shows that the switch changes real answers and not just the stored setting. The slower load
  // time above was set for rewarded interstitials only, so 0.6 seconds is still enough for this
  // one.
  std::optional<adnet::AdError> error;
  ads->primary().load(FullScreenKind::Interstitial, "i", {}, [&](auto, std::optional<adnet::AdError> e) { error = e; });
  frames(0.6);
  // Stops here if no answer came, because reading the code of an empty optional is undefined.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 42);
}

TEST_F(AdConsole, BadSwitchesAreRefusedNamingWhatIsWrong) {
  struct Case {
    const char* line;
    const char* error;
  };
  // The number of words allowed depends on the answer: `error` needs a CODE and `yes` takes none,
  // so both a missing and a surplus word lead to the same usage line. Matching is by substring, so
  // short entries such as CODE only require that the message names the bad argument.
  for (const Case& c : {
           Case{"ads fill popup primary yes",
                "FORMAT must be one of interstitial, rewarded, rewardedinterstitial, appopen, "
                "banner1, banner2, mrec; got 'popup'"},
           Case{"ads fill interstitial tertiary yes", "NETWORK must be primary or secondary; got 'tertiary'"},
           Case{"ads fill interstitial primary maybe",
                "the answer must be yes, no, error CODE or showfail; got 'maybe'"},
           Case{"ads fill interstitial primary error", "usage: ads fill FORMAT NETWORK yes|no|error CODE|showfail"},
           Case{"ads fill interstitial primary yes 3", "usage: ads fill FORMAT NETWORK yes|no|error CODE|showfail"},
           Case{"ads fill interstitial primary error -1", "CODE"},
           Case{"ads fill appopen secondary yes", "the secondary network has no appopen format"},
           Case{"ads fill banner1 primary showfail", "\"showfail\" is only for the full-screen formats"},
           Case{"ads loadtime interstitial primary -1", "SECONDS"},
           Case{"ads loadtime interstitial primary", "usage: ads loadtime FORMAT NETWORK SECONDS"},
           Case{"ads rewind", "ads: unknown action 'rewind'; expected close, watch, fill, loadtime or clock"},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_THAT(fails(c.line), HasSubstr(c.error));
  }
  // Many of the refused lines aim at this network and format, so an untouched default shows that
  // none was applied in part.
  EXPECT_EQ(ads->behaviour(Network::Primary, Format::Interstitial).fill, adnet::Fill::Yes) << "nothing changed";
}

TEST_F(AdConsole, TheClockMovesTheAdsModulesWallClockForwardOnly) {
  const double before = AdsClock::now();
  ok("ads clock +14400");
  EXPECT_DOUBLE_EQ(AdsClock::offset(), 14400);
  // At least, not exactly: real time also passes between the two readings.
  EXPECT_GE(AdsClock::now() - before, 14400);
  // Covers a missing plus sign, a missing number, a step back, text in place of a number and no
  // argument. `fails` itself checks the refusal, so the returned message is not needed.
  for (const char* bad : {"ads clock 60", "ads clock +", "ads clock -60", "ads clock +soon", "ads clock"}) {
    SCOPED_TRACE(bad);
    fails(bad);
  }
  // Still the first amount: a refused line neither adds to the offset nor clears it.
  EXPECT_DOUBLE_EQ(AdsClock::offset(), 14400);
}

TEST_F(AdConsole, ConsentSetsTheStatusAnUpdateFindsAndAnswersTheFormOnScreen) {
  // Sets only what a later update will find; the status is read after update has called back.
  ok("consent required");
  bool updated = false;
  ads->consent().update({}, [&](std::optional<adnet::AdError>) { updated = true; });
  frames(0.3);
  ASSERT_TRUE(updated);
  EXPECT_EQ(ads->consent().status(), adnet::ConsentStatus::Required);
  // The status is known but no form has been shown, so there is nothing to answer yet.
  EXPECT_EQ(fails("consent answer yes"), "consent: no consent form is on screen");
  std::shared_ptr<adnet::ConsentForm> form;
  // The form is copied out of the callback to keep it alive until it is shown and answered.
  ads->consent().loadForm([&](std::shared_ptr<adnet::ConsentForm> f, std::optional<adnet::AdError>) { form = f; });
  frames(0.3);
  ASSERT_TRUE(form);
  bool answered = false;
  form->show([&](std::optional<adnet::AdError>) { answered = true; });
  ok("consent answer no");
  // Gives the form's callback a frame in which to be delivered.
  frames(1.0 / 60);
  EXPECT_TRUE(answered);
  EXPECT_EQ(ads->consentAnswer(), false);
  // A word other than `answer` is read as a status, so the two bad inputs get different messages.
  EXPECT_THAT(fails("consent maybe"), HasSubstr("STATUS must be one of required, notrequired, obtained, unknown"));
  EXPECT_THAT(fails("consent answer perhaps"), HasSubstr("yes or no"));
}

TEST_F(AdConsole, PauseAndResumeRunThePauseCallbacksOnceEachAndAFrame) {
  const auto frame = world.clock().frameCount();
  ok("pause_app");
  EXPECT_EQ(world.clock().frameCount(), frame + 1);
  EXPECT_EQ(fails("pause_app"), "pause_app: the application is in the background already");
  ok("resume_app");
  EXPECT_EQ(fails("resume_app"), "resume_app: the application is not in the background");
  // Exactly one entry each: the refused second pause and second resume must not reach the
  // components.
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace nn::adface

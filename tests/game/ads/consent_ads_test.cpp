// The consent form on the real scenes: asked for at start, shown while consent is required, the
// player's answer kept across restarts and honoured in every later ad request and in the
// analytics user property.
#include <gtest/gtest.h>

#include "ads/ad_consent.h"
#include "app_open_support.h"
#include "platform/ads/simulated_ads_host.h"

namespace nn::adscene {
namespace {

using adnet::ConsentStatus;

// Reads the effects of consent in the places where they show: the recorded ad requests, the
// overlay card, the preferences and the analytics property. `restart` replaces the world, the host
// and the console, so a pointer or reference taken from them before it must not be used
// afterwards.
class ConsentAds : public AppOpenSceneTest {
 protected:
  adnet::AdsConfig withConsent(ConsentStatus s) {
    adnet::AdsConfig c;
    c.consent = s;
    return c;
  }
  /// The game closes and starts again on the same data directory.
  void restart(adnet::AdsConfig config = {}) {
    // What was built on the world goes before the world does: first the host, then the console,
    // which was made from `*world`.
    host->shutdown();
    host.reset();
    console.reset();
    world->quit();
    world.reset();
    resetShared();
    // The loading status is static and would outlive the closed world. Without the reset the new
    // run would start with the old run's ads marked as loaded or loading.
    AdsLoadingStatus::resetForTests();
    WorldDef def;
    // The shared directory is what carries the player's stored answer from one run to the next.
    def.dataDir = dir;
    def.logToStderr = false;
    world = std::make_unique<EngineWorld>(def);
    startGame(*world, std::nullopt, dir);
    console = std::make_unique<Console>(*world, ConsoleOptions{60});
    addGameCommands(*console);
    // The new app needs its own provider. It reads `network` at each call, so a test can change
    // the network while the game runs.
    world->app().setReachabilityProvider([this] { return network; });
    startGameAds(config);
  }
  /// The loads from request `from` on, each as "FORMAT personalised" or "FORMAT non-personalised".
  std::vector<std::string> loads(std::size_t from = 0) {
    // `from` is an index into all requests, shows included, so it has to come from
    // `requestCount()` and not from the size of an earlier `loads()` result.
    std::vector<std::string> out;
    for (const adnet::RequestRecord& r : ads().requests(from))
      if (r.kind == adnet::RequestKind::Load)
        out.push_back(std::string(adnet::formatName(r.format)) +
                      (r.nonPersonalized ? " non-personalised" : " personalised"));
    return out;
  }
  // Null while no card is up, so the tests check it before they read a heading.
  const OverlayCard* card() { return world->system<OverlayCardHost>().card(); }
  /// The analytics user property "allow_personalized_ads", "" when never set.
  std::string personalisedProperty() {
    // Another kind of service gives a telling text instead of "", which would look the same as a
    // property that was never set.
    auto* local = dynamic_cast<LocalAnalyticsService*>(&analyticsService());
    if (!local) return "no local analytics service";
    const auto all = local->userProperties();
    const auto at = all.find("allow_personalized_ads");
    return at == all.end() ? "" : at->second;
  }
};

// Four runs on one data directory. No case answers the form, so no answer from one run reaches the
// next, and each status takes effect as configured.
TEST_F(ConsentAds, EachStatusDecidesWhetherTheFormIsShown) {
  struct Case {
    ConsentStatus status;
    bool shown;
  };
  for (const Case& c : {Case{ConsentStatus::Required, true}, Case{ConsentStatus::NotRequired, false},
                        Case{ConsentStatus::Obtained, false}, Case{ConsentStatus::Unknown, false}}) {
    SCOPED_TRACE(adnet::consentStatusName(c.status));
    // The first pass has no host yet and just starts the ads; each later pass closes the previous
    // case's game first.
    if (host)
      restart(withConsent(c.status));
    else
      startGameAds(withConsent(c.status));
    launch(0.5);
    EXPECT_EQ(ads().consentFormShowing(), c.shown);
    // Exactly one of the two lines is logged per run. `Unknown` falls on the "already submitted"
    // side, like `NotRequired` and `Obtained`.
    EXPECT_EQ(info("Consent Form Required").size(), c.shown ? 1u : 0u);
    EXPECT_EQ(info("Consent Form Already Submitted").size(), c.shown ? 0u : 1u);
    // An assertion rather than an expectation, because the checks below dereference the card.
    ASSERT_EQ(card() != nullptr, c.shown);
    if (c.shown) {
      EXPECT_EQ(card()->heading, "Consent form (test)");
      EXPECT_EQ(card()->button, "Consent");
      EXPECT_EQ(card()->secondButton, "Do not consent");
    }
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }
}

TEST_F(ConsentAds, TheFormIsShownUntilAnsweredThenOnceSaidSubmitted) {
  startGameAds();
  launch(0.5);
  ASSERT_TRUE(ads().consentFormShowing()) << "a first start meets the form";
  wait(7);
  EXPECT_EQ(world->activeScene(), "MainMenu");
  EXPECT_TRUE(ads().consentFormShowing()) << "it waits for the player across the scene change";
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->heading, "TEST AD") << "the app-open ad in front of the form";
  ok("ads close");
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->heading, "Consent form (test)") << "the form again once the ad has gone";
  ok("consent answer no");
  ok("step 2");
  EXPECT_FALSE(ads().consentFormShowing());
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(info("Consent Form Required").size(), 1u);
  EXPECT_EQ(info("Consent Form Already Submitted").size(), 1u) << "loaded again, no longer required";
  // A refusal is stored as 0; the default of -1 tells it from a key that was never written.
  EXPECT_EQ(world->prefs().getInt(AdConsent::kKey, -1), 0);
}

// The loads made before the answer stay as they were recorded; the refusal is followed through the
// rest of this run and then through a second run that gets no new answer.
TEST_F(ConsentAds, ARefusalMakesEveryLaterRequestNonPersonalisedAlsoAfterARestart) {
  startGameAds();
  launch(0.5);
  // Nothing answered yet: nothing personal is asked for.
  EXPECT_EQ(loads(), (std::vector<std::string>{"rewardedinterstitial non-personalised", "rewarded non-personalised",
                                               "appopen non-personalised"}));
  ASSERT_TRUE(form->answer(false));
  ok("step");
  // Skips the three loads made at the start, so the next list holds what was requested after the
  // refusal.
  std::size_t from = requestCount();
  wait(5.6);  // the app-open ad's close reloads it; the interstitial loads at 3.2 s
  ok("ads close");
  ok("step");
  EXPECT_EQ(loads(from),
            (std::vector<std::string>{"banner1 non-personalised", "banner2 non-personalised", "mrec non-personalised",
                                      "interstitial non-personalised", "appopen non-personalised"}));
  EXPECT_EQ(ok("ads")["requests"].back()["nonPersonalized"], true) << "the console shows it";
  EXPECT_EQ(personalisedProperty(), "false");

  // The default config would bring up the form on a first start, so its absence below is due to
  // the stored answer.
  restart();
  EXPECT_EQ(world->prefs().getString(adnet::SimulatedAdsHost::kConsentStatusKey), "obtained");
  // 4.2 s is past the interstitial's load at 3.2 s, and the app-open ad is on screen but not
  // closed, so the list has no second "appopen".
  launch(4.2);
  EXPECT_FALSE(ads().consentFormShowing()) << "the service remembered the answer";
  EXPECT_EQ(info("Consent Form Already Submitted").size(), 1u);
  EXPECT_EQ(loads(), (std::vector<std::string>{"rewardedinterstitial non-personalised", "rewarded non-personalised",
                                               "appopen non-personalised", "banner1 non-personalised",
                                               "banner2 non-personalised", "mrec non-personalised",
                                               "interstitial non-personalised"}));
  EXPECT_EQ(onScreen(), "primary appopen");
}

TEST_F(ConsentAds, ConsentMakesTheNextRequestsPersonalisedAndTheUserPropertyTrue) {
  startGameAds();
  launch(0.5);
  ok("consent answer yes");
  ok("step");
  EXPECT_EQ(world->prefs().getInt(AdConsent::kKey, -1), 1);
  EXPECT_EQ(personalisedProperty(), "true");
  const std::size_t from = requestCount();
  // About 3.5 s into the run: late enough for the interstitial's load at 3.2 s, and before any
  // app-open ad is closed and loaded again.
  wait(3);
  EXPECT_EQ(loads(from), (std::vector<std::string>{"banner1 personalised", "banner2 personalised", "mrec personalised",
                                                   "interstitial personalised"}));
  restart();
  launch(0.5);
  EXPECT_EQ(loads(), (std::vector<std::string>{"rewardedinterstitial personalised", "rewarded personalised",
                                               "appopen personalised"}));
}

// With `NotRequired` no form appears, so the privacy panel is the sole source of an answer here.
TEST_F(ConsentAds, ThePrivacyPanelsAnswerIsHonouredLikeTheFormsAndSurvivesTheMenusStart) {
  startGameAds(withConsent(ConsentStatus::NotRequired));
  launch(6.1);
  ASSERT_EQ(world->activeScene(), "MainMenu");
  ok("ads close");
  wait(1);  // the next app-open ad
  ok("click Canvas/PrivacyButton");
  ok("click Canvas/PrivacyPanel/Window/DeclineButton");
  // Loading the menu again runs its start code once more, which must leave the refusal in place.
  ok("load MainMenu");
  ok("step");
  EXPECT_EQ(personalisedProperty(), "false") << "the start gives no consent";
  std::size_t from = requestCount();
  manager().LoadInterstitialAd();
  ASSERT_EQ(loads(from).size(), 0u) << "the interstitial is loaded already";
  ok("click Canvas/PrivacyButton");
  ok("click Canvas/PrivacyPanel/Window/AcceptButton");
  EXPECT_EQ(personalisedProperty(), "true");
  from = requestCount();
  // A loaded interstitial causes no new request, so the app-open ad serves as the probe: closing
  // it loads the next one, and that load must carry the new answer.
  leaveAndComeBack();
  ok("ads close");
  ok("step");
  EXPECT_EQ(loads(from), std::vector<std::string>{"appopen personalised"});
}

}  // namespace
}  // namespace nn::adscene

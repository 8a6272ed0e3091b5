// The real menu scenes driven through the automation console as a player and a QA script would:
// the startup splash and its hand-over to the main menu, the main menu's buttons, back key, exit
// and privacy panels, the level selection's locks, locked panel and loading screen, the
// no-internet popup that covers every scene, and the scenes this game does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager_state.h"
#include "ads/ads_test_support.h"
#include "engine/console/console.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "game/ambient/scaling_object.h"
#include "game/console/console_commands.h"
#include "game/gameplay_test_support.h"
#include "game/level/game_setup.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"
#include "support/fixture_world.h"

namespace nn {
namespace {

namespace fs = std::filesystem;
using adstest::FakeAdsManager;
using adstest::FakeAppOpen;

// InternetCheck is carried from Startup into the later scenes, so these paths find the same popup
// and button whichever scene is active.
constexpr const char* kPopup = "InternetCheck/NoInternetPopup";
constexpr const char* kRetry = "InternetCheck/NoInternetPopup/Window/RetryButton";

// Adds menu shortcuts to GamePlayTest. The tests bracket a delay with two waits, one ending just
// before the due moment and one just after, so an early change fails as surely as a late one.
class MenuTest : public gameplaytest::GamePlayTest {
 protected:
  void SetUp() override {
    // Registered ahead of the base SetUp, so the ads test types are already known to whatever that
    // sets up.
    adstest::registerAdsTestTypes();
    GamePlayTest::SetUp();
  }

  /// Runs a line that must fail; returns its error text.
  std::string fails(const std::string& line) {
    // Goes to the console directly because a failing reply is the wanted outcome here. A reply
    // without an "ok" key counts as success and so fails the expectation, while a reply without
    // "error" gives an empty string, in which a caller's search for a message finds nothing.
    json reply = console->execute(line);
    EXPECT_FALSE(reply.value("ok", true)) << line << " -> " << reply.dump();
    return reply.value("error", "");
  }
  std::string scene() { return world->activeScene(); }
  // An absent key reads as -1, which is how tests tell "never written" from a stored 0 or 1.
  int pref(const std::string& key) { return world->prefs().getInt(key, -1); }
  std::vector<std::string> infoLines() {
    std::vector<std::string> out;
    for (const LogLine& line : world->log().lines())
      if (line.level == LogLevel::info) out.push_back(line.text);
    return out;
  }
  /// How often a source at `path` (in whichever scene) has started its clip so far.
  int plays(const std::string& path) {
    // The history is counted from its beginning and matched by path alone. The main menu and the
    // level selection both have a Canvas/ClickSound, so a test that passes through both must
    // compare with an earlier count instead of expecting an absolute number.
    const auto& h = world->audio().history();
    return static_cast<int>(std::count_if(
        h.begin(), h.end(), [&](const PlayRecord& r) { return r.path == path && r.what == PlayRecord::Play; }));
  }
  /// An ads manager stand-in that records what the facade asks of it; it survives scene loads.
  FakeAdsManager* addAdsManager() {
    // The recorder belongs to the object created here, so the returned pointer is good until that
    // object is destroyed. A test that adds one per round destroys the old one first.
    GameObject* o = world->createObject("AdsRecorder");
    world->keepAcrossLoads(o);
    return o->addComponent<FakeAdsManager>();
  }

  /// Through the startup scene to the main menu, as the game starts.
  void startToMainMenu() {
    ok("load Startup");
    wait(6.1);
    // A failed ASSERT in a helper leaves the helper, not the test that called it, so the calling
    // test goes on in the wrong scene and reports further failures.
    ASSERT_EQ(scene(), "MainMenu");
  }
  /// Main menu, then the play button: the level selection 3 s later.
  void toLevelSelection() {
    ok("load MainMenu");
    ok("click Canvas/PlayButton");
    // The play button's change is due 3 s after the press; the extra 0.1 s gives it a frame to
    // happen in.
    wait(3.1);
    ASSERT_EQ(scene(), "LevelSelection");
  }
};

// ---- start-up ----

TEST_F(MenuTest, StartupShowsTheSplashForSixSecondsThenTheMainMenuWithOneKeptMusicAndCheck) {
  ok("load Startup");
  EXPECT_TRUE(shown("SplashCanvas/Title"));
  // 5.9 s is just short of the hand-over and the next wait ends at 6.1 s, so the change is pinned
  // to that 0.2 s window.
  wait(5.9);
  EXPECT_EQ(scene(), "Startup");
  wait(0.2);
  EXPECT_EQ(scene(), "MainMenu");
  // The main menu's own music copy gave way to the kept one from the startup scene.
  std::vector<GameObject*> music = world->findAllWithTag("Music");
  // Has to stop the test on a mismatch, since the lines below index music[0].
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]->scene(), kKeptScene);
  EXPECT_FLOAT_EQ(music[0]->getComponent<AudioSource>()->volume(), 1);
  EXPECT_NE(world->find("InternetCheck"), nullptr) << "the connectivity check survives the load";
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(MenuTest, AppOpenAdIsAskedForAtFourSecondsOnlyWithAdsEnabled) {
  for (bool enableAds : {true, false}) {
    SCOPED_TRACE(enableAds ? "enableAds" : "ads off");
    GameObject* o = world->createObject("AppOpenRecorder");
    // Kept across loads because the recorder is made before Startup is loaded and its count is
    // read afterwards.
    world->keepAcrossLoads(o);
    auto* appOpen = o->addComponent<FakeAppOpen>();
    // Puts the recorder in the place of the app-open ad instance, so the request made during
    // start-up lands in its counter.
    AdsManagerState::appOpenInstance = Ref<Component>(appOpen);
    GameConstants::enableAds = enableAds;
    ok("load Startup");
    wait(3.9);
    EXPECT_EQ(appOpen->shown, 0);
    // The waits add up to 3.9 s, 4.1 s and then 6.1 s: before the ad is due, after it, and after
    // the scene change.
    wait(0.2);
    EXPECT_EQ(appOpen->shown, enableAds ? 1 : 0);
    EXPECT_EQ(scene(), "Startup");
    wait(2);
    EXPECT_EQ(scene(), "MainMenu") << "the scene changes on time either way";
    // The recorder outlives scene loads, so it must be removed by hand before the next round makes
    // its own.
    world->destroy(o);
  }
}

TEST_F(MenuTest, StartWithoutOpenAdBringsTheMenuFourSecondsAfterTheCallAndDropsTheRest) {
  ok("load Startup");
  // The call comes 1 s into the scene, so its 4 s end at 5 s, ahead of the usual 6 s. The checks
  // fall at 4.9 s and 5.1 s, which shows that the delay counts from the call and not from the
  // load.
  wait(1);
  ok("call Loading.StartWithoutOpenAd");
  wait(3.9);
  EXPECT_EQ(scene(), "Startup");
  wait(0.2);
  EXPECT_EQ(scene(), "MainMenu");
  // Remembers where the log stands, so that the loop below looks just at lines written after the
  // menu came up.
  const size_t lines = world->log().lines().size();
  wait(3);  // past the startup controller's own 6 s: nothing of it runs in the menu
  EXPECT_EQ(scene(), "MainMenu");
  for (const LogLine& line : world->log().lines(lines)) EXPECT_EQ(line.text.find("Loading"), std::string::npos);
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

// ---- main menu ----

TEST_F(MenuTest, MainMenuStartWritesTheLevelCounterOnlyOnAFreshInstall) {
  struct Case {
    const char* name;
    int stored;  // -1: the key is absent
    int expect;
  };
  for (Case c : {Case{"fresh install", -1, 1}, Case{"seven unlocked", 7, 7}}) {
    SCOPED_TRACE(c.name);
    // Clearing the key first keeps the rounds apart: the first case needs it absent, and the
    // second then stores its own value.
    ok("delpref unlockedLevels");
    if (c.stored >= 0) ok("setpref unlockedLevels " + std::to_string(c.stored));
    // Time scale and orientation are set to values the menu does not want, so the checks below
    // pass only if the menu's start puts them right.
    world->clock().setTimeScale(0);  // a paused game left behind
    world->app().setOrientation(ScreenOrientation::Portrait);
    ok("load MainMenu");
    ok("step");
    EXPECT_EQ(pref("unlockedLevels"), c.expect);
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_EQ(world->app().orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(GameConstants::activeScene, 1);
  }
}

TEST_F(MenuTest, MainMenuAsksForTheSmallBannerThreeSecondsAfterEveryVisit) {
  FakeAdsManager* ads = addAdsManager();
  ok("load MainMenu");
  ok("step");
  // The privacy panel's consent asks for the banner once per process.
  EXPECT_EQ(ads->calls, std::vector<std::string>{"Show_SmallBanner1"});
  // On the first visit two requests add up: one from the consent right at the start, one from the
  // menu's own 3 s timer. At 2.9 s just the first has been made.
  wait(2.9);
  EXPECT_EQ(ads->calls.size(), 1u);
  wait(0.2);
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"Show_SmallBanner1", "Show_SmallBanner1"}));
  ads->calls.clear();
  // The second visit brings a single request, because the consent has already spent its one
  // request and the timer alone runs again.
  ok("load MainMenu");
  wait(3.1);
  EXPECT_EQ(ads->calls, std::vector<std::string>{"Show_SmallBanner1"});
}

TEST_F(MenuTest, PlayShowsTheOverlayAndMediumBannerThenLoadsLevelSelectionThreeSecondsLater) {
  FakeAdsManager* ads = addAdsManager();
  ok("load MainMenu");
  wait(3.1);  // past the menu's own banner request
  // Drops the consent and timer requests, so the lists below hold what the press causes and
  // nothing earlier.
  ads->calls.clear();
  ok("click Canvas/PlayButton");
  EXPECT_TRUE(shown("Canvas/LoadingOverlay"));
  EXPECT_EQ(plays("Canvas/ClickSound"), 1);
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowMediumBanner", "Hide_SmallBanner1Event"}));
  wait(2.9);
  EXPECT_EQ(scene(), "MainMenu");
  wait(0.2);
  EXPECT_EQ(scene(), "LevelSelection");
  // The first two entries come from the press. The last two arrive with the level selection, which
  // brings the small banner back and puts the medium one away.
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowMediumBanner", "Hide_SmallBanner1Event", "Show_SmallBanner1",
                                                  "HideMediumBannerEvent"}));
}

TEST_F(MenuTest, BackKeyOnTheMainMenuOpensTheExitPanelAndYesQuits) {
  ok("load MainMenu");
  ok("step");
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  // The menu reacts to the key's release, so no press is sent first.
  ok("keyup escape");
  EXPECT_TRUE(shown("Canvas/ExitPanel"));
  ok("keyup escape");
  EXPECT_TRUE(shown("Canvas/ExitPanel")) << "set, not toggled";
  ok("click Canvas/ExitPanel/Window/NoButton");
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  EXPECT_FALSE(world->quitting());
  ok("click Canvas/ExitButton");
  EXPECT_TRUE(shown("Canvas/ExitPanel"));
  ok("click Canvas/ExitPanel/Window/YesButton");
  EXPECT_TRUE(world->quitting());
  // Quitting the game also ends the console session, so this check has to come last.
  EXPECT_TRUE(console->finished());
}

TEST_F(MenuTest, StoreAndPolicyButtonsOpenTheirAddresses) {
  ok("load MainMenu");
  ok("step");
  ok("click Canvas/RateButton");
  ok("click Canvas/MoreGamesButton");
  ok("click Canvas/PrivacyButton");
  ok("click Canvas/PrivacyPanel/Window/ReadPolicyButton");
  // Read from the component itself, so the address is compared with what the scene holds and is
  // not written out a second time here.
  const auto policy = ok("field @PrivacyPolicy PrivacyPolicy.privacyLink")["value"].get<std::string>();
  // The list is in click order: rate, more games, then the policy. Opening the privacy panel adds
  // no entry.
  EXPECT_EQ(world->app().openedUrls(),
            (std::vector<std::string>{GameConstants::rateUsLink, GameConstants::moreAppsLink, policy}));
  EXPECT_EQ(policy.rfind("https://", 0), 0u) << policy;
  EXPECT_EQ(plays("Canvas/ClickSound"), 2) << "rate and more games click; the privacy panel has no sound";
}

TEST_F(MenuTest, PrivacyPanelStatesAndTheBackKey) {
  ok("delpref privacy");
  ok("load MainMenu");
  ok("step");
  // Consent without any player action.
  EXPECT_FALSE(shown("Canvas/PrivacyPanel"));
  // The flag reads against its name: it is true while the panel is closed and the back key may
  // act, and false while the panel is open. Declining leaves it false even though the panel has
  // closed.
  EXPECT_TRUE(GameConstants::policyPanelOn);
  EXPECT_TRUE(GameConstants::firstTimeCheck) << "the facade received the consent";
  EXPECT_EQ(pref("privacy"), 1);

  // Tries the back key and reports whether the exit panel came up. It then closes that panel
  // through NoResumePlay, so the next try does not find it already open and take that for an
  // answer.
  auto backKeyOpensExit = [&] {
    ok("keyup escape");
    bool opened = shown("Canvas/ExitPanel");
    ok("call MainMenu.NoResumePlay");
    return opened;
  };
  struct Way {
    const char* name;
    const char* button;
    bool backKeyAfter;
  };
  // The menu's start has just written 1, so the key is removed again; otherwise the close and
  // decline rounds could not show that they write nothing.
  ok("delpref privacy");
  // Accept has to be the last round. It writes the key, and the key is not cleared between rounds,
  // so a later close or decline would read 1 instead of -1.
  for (Way w : {Way{"close", "CloseButton", true}, Way{"decline", "DeclineButton", false},
                Way{"accept", "AcceptButton", true}}) {
    SCOPED_TRACE(w.name);
    ok("click Canvas/PrivacyButton");
    EXPECT_TRUE(shown("Canvas/PrivacyPanel"));
    EXPECT_FALSE(GameConstants::policyPanelOn);
    EXPECT_FALSE(backKeyOpensExit()) << "the back key rests while the panel is open";
    ok(std::string("click Canvas/PrivacyPanel/Window/") + w.button);
    EXPECT_FALSE(shown("Canvas/PrivacyPanel"));
    EXPECT_EQ(GameConstants::policyPanelOn, w.backKeyAfter);
    EXPECT_EQ(backKeyOpensExit(), w.backKeyAfter);
    EXPECT_EQ(pref("privacy"), std::string(w.name) == "accept" ? 1 : -1) << "only accepting writes the key";
  }

  // Declined, then the menu again: consent is granted anew.
  ok("click Canvas/PrivacyButton");
  ok("click Canvas/PrivacyPanel/Window/DeclineButton");
  EXPECT_FALSE(GameConstants::policyPanelOn);
  ok("load MainMenu");
  ok("step");
  EXPECT_TRUE(GameConstants::policyPanelOn);
  EXPECT_TRUE(backKeyOpensExit());
}

// ---- level selection ----

TEST_F(MenuTest, LocksFollowTheUnlockedCount) {
  struct Case {
    const char* name;
    // An optional is used because negative numbers are real test values here, so -1 could not
    // stand for an absent key.
    std::optional<int> stored;  // nullopt: absent
    int unlocked;
  };
  const Case cases[] = {
      {"key absent", std::nullopt, 1},
      {"four", 4, 4},
      {"more than there are levels", 20, 11},
      // A damaged or hostile store: the first level stays open, the largest number opens them all.
      {"zero", 0, 1},
      {"negative", -5, 1},
      {"the lowest number", std::numeric_limits<int>::min(), 1},
      {"the highest number", std::numeric_limits<int>::max(), 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ok("delpref unlockedLevels");
    if (c.stored) ok("setpref unlockedLevels " + std::to_string(*c.stored));
    ok("load LevelSelection");
    ok("step");
    for (int level = 1; level <= 11; ++level) {
      const std::string button = "Canvas/Levels/Level" + std::to_string(level);
      // With 4 stored, levels 1 to 4 are open and pulse while 5 to 11 show the lock. With 20
      // stored the count is held at 11 and no lock shows; with 0 or less it is held at 1.
      EXPECT_EQ(shown(button + "/Lock"), level > c.unlocked) << "level " << level;
      EXPECT_EQ(world->find(button)->getComponent<ScalingObject>()->enabled(), level <= c.unlocked)
          << "level " << level << " pulses";
    }
    EXPECT_FALSE(shown("Canvas/SelectButton"));
    EXPECT_EQ(GameConstants::activeScene, 2);
    // The result runs against the name: true means the level is open. For a locked level it
    // returns false and also opens the locked panel.
    EXPECT_EQ(ok("call LevelSelection.checkIfLocked " + std::to_string(c.unlocked))["value"], true);
    // With all eleven open there is no next level to ask about, so the locked case is left out.
    if (c.unlocked < 11) {
      EXPECT_EQ(ok("call LevelSelection.checkIfLocked " + std::to_string(c.unlocked + 1))["value"], false);
      EXPECT_TRUE(shown("Canvas/LevelLockedPanel"));
    }
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }
  std::vector<std::string> lines = infoLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "i: 10"), lines.end());
}

TEST_F(MenuTest, FreshInstallReachesTheLevelSelectionWithOnlyLevelOnePlayable) {
  startToMainMenu();
  EXPECT_EQ(pref("unlockedLevels"), 1);
  ok("click Canvas/PlayButton");
  wait(3.1);
  ASSERT_EQ(scene(), "LevelSelection");
  // The play button's click in the main menu was counted under the same path, so the press below
  // is measured against this number.
  const int clicks = plays("Canvas/ClickSound");
  EXPECT_FALSE(shown("Canvas/Levels/Level1/Lock"));
  EXPECT_TRUE(shown("Canvas/Levels/Level2/Lock"));
  // A marker value: pressing level 2 must not store 2, and the refused selectLevel 0 must not
  // store 0.
  GameConstants::activeLevel = 6;
  ok("click Canvas/Levels/Level2");
  EXPECT_TRUE(shown("Canvas/LevelLockedPanel"));
  EXPECT_FALSE(shown("Canvas/SelectButton"));
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));
  EXPECT_EQ(GameConstants::activeLevel, 6);
  EXPECT_EQ(plays("Canvas/ClickSound"), clicks + 1);
  ok("click Canvas/LevelLockedPanel/Window/OkButton");
  EXPECT_FALSE(shown("Canvas/LevelLockedPanel"));
  // Longer than the 3 s an open level takes to start, so a change wrongly set off by the locked
  // button would have shown by now.
  wait(3.5);
  EXPECT_EQ(scene(), "LevelSelection") << "a locked level loads nothing";
  // Levels are numbered from 1, so 0 is refused with an error and is not treated as a locked
  // level.
  EXPECT_NE(fails("call LevelSelection.selectLevel 0").find("level 0 does not exist"), std::string::npos);
  EXPECT_EQ(GameConstants::activeLevel, 6);
}

TEST_F(MenuTest, UnlockedLevelStartsThroughTheLoadingScreenThreeSecondsAfterThePress) {
  for (bool adBeforeGame : {true, false}) {
    SCOPED_TRACE(adBeforeGame ? "showAdBeforeGP" : "no ad before the game");
    FakeAdsManager* ads = addAdsManager();
    ok("setpref unlockedLevels 4");
    ok("load LevelSelection");
    ok("step");
    GameConstants::showAdBeforeGP = adBeforeGame;
    // Discards the banner requests made as the scene started, so the count begins at the press.
    ads->calls.clear();
    ok("click Canvas/Levels/Level5");
    EXPECT_TRUE(shown("Canvas/LevelLockedPanel"));
    ok("call LevelSelection.toggleLockPanel false");
    ok("click Canvas/Levels/Level4");
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_TRUE(shown("Canvas/LoadingScreen"));
    // Which message is shown is left open: the test accepts any entry of the component's own list.
    const std::string message = world->find("Canvas/LoadingScreen/Message")->getComponent<Text>()->text;
    const json messages = ok("field @LevelSelection LevelSelection.loadingMessages")["value"];
    EXPECT_NE(std::find(messages.begin(), messages.end(), message), messages.end()) << message;
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowMediumBanner", "Hide_SmallBanner1Event"}));
    // The interstitial is asked for halfway through the 3 s. The checks fall at 1.4 s, 1.6 s, 2.9
    // s and 3.1 s after the press: before and after the ad, then before and after the scene
    // change.
    wait(1.4);
    EXPECT_EQ(ads->calls.size(), 2u);
    // Had this press counted, the active level would end up as 1 and not 4, and the banner calls
    // would appear twice in the list.
    ok("call LevelSelection.selectLevel 1");  // a second press while loading changes nothing
    wait(0.2);
    std::vector<std::string> expected{"ShowMediumBanner", "Hide_SmallBanner1Event"};
    if (adBeforeGame) expected.push_back("showWaitInterstitial");
    EXPECT_EQ(ads->calls, expected);
    wait(1.3);
    EXPECT_EQ(scene(), "LevelSelection");
    wait(0.2);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_EQ(GameConstants::activeLevel, 4);
    expected.insert(expected.end(), {"Show_SmallBanner1", "HideMediumBannerEvent"});
    // Compares just the leading calls, since the game scene may go on to ask for more. Taking the
    // smaller size keeps the range inside the list when there are fewer calls than expected, and
    // the comparison then fails in the ordinary way.
    EXPECT_EQ(
        std::vector<std::string>(ads->calls.begin(), ads->calls.begin() + std::min(ads->calls.size(), expected.size())),
        expected);
    // Both steps are needed before the next round: the recorder would otherwise survive the load,
    // and the shared ads state would carry over from this round.
    world->destroy(&ads->object());
    AdsManagerState::resetForTests();
  }
}

TEST_F(MenuTest, SelectButtonStartsLevelOneOnAFreshVisitAndKeepsAnEarlierChoice) {
  // The 5 left from before must give way to 1 when nothing is pressed during the visit.
  GameConstants::activeLevel = 5;
  ok("load LevelSelection");
  ok("step");
  // Called directly, this skips the 3 s delay; the change takes effect in the next step, so the
  // loading screen can still be seen in between.
  ok("call LevelSelection.toGamePlay");
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  ok("step");
  EXPECT_EQ(scene(), "GamePlay");
  EXPECT_EQ(GameConstants::activeLevel, 1);

  // Only a locked level pressed: the level from before the visit stays.
  GameConstants::activeLevel = 3;
  ok("load LevelSelection");
  ok("step");
  ok("click Canvas/Levels/Level7");
  ok("call LevelSelection.toGamePlay");
  ok("step");
  EXPECT_EQ(scene(), "GamePlay");
  EXPECT_EQ(GameConstants::activeLevel, 3);
}

TEST_F(MenuTest, BackKeyOnTheLevelSelectionGoesToTheMainMenuAtOnce) {
  toLevelSelection();
  ok("keyup escape");
  EXPECT_EQ(scene(), "MainMenu") << "at the end of the frame the key was released in";
  ok("click Canvas/PlayButton");
  wait(3.1);
  ok("call LevelSelection.toMainMenu");
  EXPECT_TRUE(shown("Canvas/LoadingScreen")) << "the loading overlay covers the change";
  ok("step");
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(MenuTest, LoadingScreenRoutineFillsTheBarThenHandsOverToTheGame) {
  ok("load LevelSelection");
  ok("step");
  ok("call LevelSelection.loadingScreen");
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  // Read before a frame has run, so the progress is still at zero.
  json progress = ok("field @LevelSelection LevelSelection.async")["value"];
  EXPECT_EQ(progress, 0);
  // The limit of ten frames makes a load that never finishes fail at the next check and not hang
  // the test.
  for (int i = 0; i < 10 && scene() != "GamePlay"; ++i) ok("step");
  EXPECT_EQ(scene(), "GamePlay");
  std::vector<std::string> lines = infoLines();
  std::vector<std::string> bar;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(bar),
               [](const std::string& l) { return l.rfind("progress: ", 0) == 0; });
  // Merges neighbouring repeats only. A bar that jumped back to an earlier value would still leave
  // an extra entry and fail the comparison.
  bar.erase(std::unique(bar.begin(), bar.end()), bar.end());  // a value may hold for a frame
  EXPECT_EQ(bar, (std::vector<std::string>{"progress: 0", "progress: 0.45", "progress: 0.9", "progress: complete"}));
}

// A scene the build lacks (or cannot read): the screen takes its overlay away again so the player
// can go on, and the failure names the scene.
class HiddenSceneSource : public SceneSource {
 public:
  // Takes over the wrapped source; questions about scenes other than the hidden one go through to
  // it.
  HiddenSceneSource(std::unique_ptr<SceneSource> inner, std::string hidden)
      : inner_(std::move(inner)), hidden_(std::move(hidden)) {}
  bool exists(const std::string& name) const override { return name != hidden_ && inner_->exists(name); }
  // Does not look at the hidden name, so hiding a scene relies on exists being asked before a
  // scene is built.
  bool instantiate(World& world, const std::string& name, SceneId scene, std::string& error) override {
    return inner_->instantiate(world, name, scene, error);
  }

 private:
  std::unique_ptr<SceneSource> inner_;
  std::string hidden_;
};

TEST_F(MenuTest, AFailedSceneChangeLeavesTheScreenUsable) {
  FakeAdsManager* ads = addAdsManager();
  // The real scenes stay in use with GamePlay alone hidden, so the level selection loads as usual
  // and the failure comes at the delayed change.
  world->setSceneSource(std::make_unique<HiddenSceneSource>(makeJsonSceneSource(NN_ASSETS_DIR), "GamePlay"));
  ok("load LevelSelection");
  ok("step");
  ok("click Canvas/Levels/Level1");
  // Cleared after the press, so the two banner calls it makes are left out and the list shows what
  // happens from then until the change has failed.
  ads->calls.clear();
  wait(3.1);
  EXPECT_EQ(scene(), "LevelSelection");
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));
  EXPECT_EQ(ads->calls,
            (std::vector<std::string>{"showWaitInterstitial", "Show_SmallBanner1", "HideMediumBannerEvent"}))
      << "the small banner is back";
  std::vector<std::string> errors = problems();
  // Both texts must stand in the same entry, so two unrelated problems cannot satisfy the check
  // together.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
    return e.find("LevelSelection") != std::string::npos &&
           e.find("scene 'GamePlay' does not exist") != std::string::npos;
  })) << "the failed delayed call names the component and the scene";
  ok("click Canvas/Levels/Level1");
  EXPECT_TRUE(shown("Canvas/LoadingScreen")) << "the level can be chosen again";
  // A direct call fails at once and its error comes back in the reply, unlike the delayed change
  // above, whose error shows up among the logged problems.
  EXPECT_NE(fails("call LevelSelection.toGamePlay").find("GamePlay"), std::string::npos);
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));

  // Replaces the earlier source, so GamePlay is available again and the level selection is now the
  // scene that cannot be loaded.
  world->setSceneSource(std::make_unique<HiddenSceneSource>(makeJsonSceneSource(NN_ASSETS_DIR), "LevelSelection"));
  ok("load MainMenu");
  ok("click Canvas/PlayButton");
  wait(3.1);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_FALSE(shown("Canvas/LoadingOverlay"));
}

// ---- the no-internet popup ----

TEST_F(MenuTest, NoInternetPopupShowsThreeSecondsAfterStartWhileOfflineAndCoversEveryScene) {
  // Set before the load, so the first check already finds the game offline.
  ok("network none");
  ok("load Startup");
  wait(2.9);
  EXPECT_FALSE(shown(kPopup));
  wait(0.2);
  EXPECT_TRUE(shown(kPopup));
  // Brings the total to 6.1 s, just past the splash's hand-over to the main menu.
  wait(3);
  ASSERT_EQ(scene(), "MainMenu");
  EXPECT_TRUE(shown(kPopup)) << "kept across the load";
  tap(kRetry);  // still offline: the settings screen is asked for, the popup stays
  EXPECT_TRUE(shown(kPopup));
  std::vector<std::string> lines = infoLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("android.settings.WIFI_SETTINGS") != std::string::npos;
  }));
  // Carrier here and lan further down show that both kinds of connection count as online.
  ok("network carrier");
  wait(3);
  EXPECT_FALSE(shown(kPopup)) << "the next check finds the network";
  ok("network none");
  wait(3);
  EXPECT_TRUE(shown(kPopup));
  ok("network lan");
  // Tapped with no wait after the network returns, so the hiding is the button's doing and not
  // that of the next timed check.
  tap(kRetry);
  EXPECT_FALSE(shown(kPopup)) << "retry while online hides it at once";
}

TEST_F(MenuTest, NoInternetPopupStaysAwayWhileTheRemoteSwitchIsOff) {
  ok("network none");
  ok("load Startup");
  wait(3.1);
  // Stops here if the popup never opened, since the check after the switch is turned off would
  // then prove nothing.
  ASSERT_TRUE(shown(kPopup));
  GameConstants::noInternetCheck = false;
  wait(3);
  EXPECT_FALSE(shown(kPopup)) << "a popup left open is hidden at the next check";
  // Covers two more check intervals while still offline, so the popup must stay hidden and not
  // merely close once.
  wait(6);
  EXPECT_FALSE(shown(kPopup));
}

// ---- scenes this game does not have ----

TEST_F(MenuTest, ScenesThisGameDoesNotHaveAreAClearErrorAndNoButtonLeadsThere) {
  ok("load MainMenu");
  ok("step");
  struct Case {
    const char* call;
    const char* scene;
  };
  for (Case c : {Case{"MainMenu.toCharacterSelection", "CharacterSelection"},
                 Case{"MainMenu.toVehicleSelection", "VehicleSelection"}, Case{"MainMenu.toIntroScene", "CutScene"}}) {
    SCOPED_TRACE(c.call);
    std::string error = fails(std::string("call ") + c.call);
    EXPECT_NE(error.find(std::string("scene '") + c.scene + "' does not exist"), std::string::npos) << error;
    // A frame is run after the refused call, so that a scene change left waiting would come to
    // light before the scene is checked.
    ok("step");
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(shown("Canvas/LoadingOverlay")) << "the menu stays usable";
  }
  EXPECT_NE(fails("load CutScene").find("does not exist"), std::string::npos);

  ok("load LevelSelection");
  ok("step");
  EXPECT_NE(fails("call LevelSelection.toVehicleSelection").find("VehicleSelection"), std::string::npos);
  EXPECT_EQ(scene(), "LevelSelection");

  for (const char* name : {"Startup", "MainMenu", "LevelSelection"}) {
    ok(std::string("load ") + name);
    world->forEachObject([&](GameObject& o) {
      auto* button = o.getComponent<Button>();
      if (!button) return true;
      // Looks at the operations wired to the buttons without pressing them, so buttons on hidden
      // panels can be covered without opening those panels.
      for (const ButtonBinding& b : button->onClick) {
        EXPECT_TRUE(b.operation != "toCharacterSelection" && b.operation != "toVehicleSelection" &&
                    b.operation != "toIntroScene")
            << name << ": " << o.path() << " -> " << b.describe();
      }
      return true;
    });
  }
}

// ---- the interface as a finger uses it ----

TEST_F(MenuTest, EveryMenuButtonCanBeTappedAtItsPlace) {
  ok("load MainMenu");
  ok("step");
  // A first start: the brightness and captions screen comes first.
  tap("Canvas/Options/Calibration/ContinueButton");
  tap("Canvas/PrivacyButton");
  EXPECT_TRUE(shown("Canvas/PrivacyPanel"));
  tap("Canvas/PrivacyPanel/Window/ReadPolicyButton");
  // Each of the three buttons closes the panel, so it has to be opened again before the next one
  // can be tapped.
  tap("Canvas/PrivacyPanel/Window/DeclineButton");
  tap("Canvas/PrivacyButton");
  tap("Canvas/PrivacyPanel/Window/AcceptButton");
  tap("Canvas/PrivacyButton");
  tap("Canvas/PrivacyPanel/Window/CloseButton");
  EXPECT_FALSE(shown("Canvas/PrivacyPanel"));
  tap("Canvas/RateButton");
  tap("Canvas/MoreGamesButton");
  tap("Canvas/ExitButton");
  tap("Canvas/ExitPanel/Window/NoButton");
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  tap("Canvas/OptionsButton");
  tap("Canvas/Options/Panel/Window/BackButton");
  // The three addresses are the policy, rate and more games; the panel, exit and options buttons
  // open none.
  EXPECT_EQ(world->app().openedUrls().size(), 3u);
  tap("Canvas/PlayButton");
  EXPECT_TRUE(shown("Canvas/LoadingOverlay"));
  wait(3.1);
  ASSERT_EQ(scene(), "LevelSelection");
  wait(2);  // the unlocked button pulses; it must stay tappable
  // A first start has just level 1 open, so 2 to 11 must all answer with the locked panel, which
  // is closed again before the next button is tapped.
  for (int level = 2; level <= 11; ++level) {
    SCOPED_TRACE(level);
    tap("Canvas/Levels/Level" + std::to_string(level));
    EXPECT_TRUE(shown("Canvas/LevelLockedPanel"));
    tap("Canvas/LevelLockedPanel/Window/OkButton");
  }
  tap("Canvas/BackButton");
  EXPECT_EQ(scene(), "MainMenu");
  // The back button has just left for the main menu, so the scene is loaded directly to try the
  // one open level.
  ok("load LevelSelection");
  ok("step");
  tap("Canvas/Levels/Level1");
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  EXPECT_EQ(GameConstants::activeLevel, 1);
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace nn

// The two small banners and the medium banner on the real scenes through the simulated networks:
// where they show and hide as a player goes from the menus into a level and its panels, the keys
// that record it, the switches that forbid them, failed loads asked again, and the debug lines.
#include <gtest/gtest.h>

#include "ads/ads_manager_state.h"
#include "banner_support.h"
#include "engine/core/prefs.h"

namespace nn::adscene {
namespace {

using Strings = std::vector<std::string>;
using BannerAds = BannerTest;

TEST_F(BannerAds, KeysAndScreenFollowThePlayerFromTheMenusIntoALevelAndItsPanels) {
  startAds();
  ok("setpref unlockedLevels 11");
  ok("load Startup");
  ok("step");
  EXPECT_EQ(keys(), "0 0 0") << "every key reset when the manager is created";
  wait(9.1);
  ASSERT_EQ(world->activeScene(), "MainMenu");

  // Each step as the player meets it: what is on screen after it and the three keys.
  struct Step {
    // The steps share one world and each starts from the screen the one before left, so they
    // cannot be reordered or run alone. The keys read first small, second small, medium: 0 is
    // untouched since the reset, 1 is hidden, 5 is shown.
    const char* what;
    std::function<void()> act;
    Strings screen;
    const char* keys;
  };
  // The medium banner and the first small banner share the bottom left corner: showing the medium
  // one takes the first down, hiding it brings the first back, and the second stays throughout.
  // Hence the change between 1 5 5 and 5 5 1.
  const std::vector<Step> steps = {
      {"the main menu asks for both small banners", [] {}, {"banner1 BottomLeft", "banner2 Bottom"}, "5 5 0"},
      {"play: the loading overlay brings the medium banner in place of the first",
       [&] { ok("click Canvas/PlayButton"); },
       {"banner2 Bottom", "mrec BottomLeft"},
       "1 5 5"},
      {"the level selection: back to the small banners",
       [&] { wait(3.1); },
       {"banner1 BottomLeft", "banner2 Bottom"},
       "5 5 1"},
      {"a level's loading screen",
       [&] { ok("click Canvas/Levels/Level2"); },
       {"banner2 Bottom", "mrec BottomLeft"},
       "1 5 5"},
      {"the level starts with its objective panel: the medium banner again",
       [&] {
         wait(3.1);
         if (!onScreen().empty()) leaveAd(false);
         ok("step");
       },
       {"banner2 Bottom", "mrec BottomLeft"},
       "1 5 5"},
      {"the objective panel closed",
       [&] { tap("Canvas/ObjectivePanel/Window/CloseButton"); },
       {"banner1 BottomLeft", "banner2 Bottom"},
       "5 5 1"},
      {"pause",
       [&] {
         tap("Canvas/HUD/PauseButton");
         wait(0.55);
         if (!onScreen().empty()) leaveAd(false);
       },
       {"banner2 Bottom", "mrec BottomLeft"},
       "1 5 5"},
      {"resume",
       [&] { tap("Canvas/PausePanel/Window/ResumeButton"); },
       {"banner1 BottomLeft", "banner2 Bottom"},
       "5 5 1"},
      {"the facade hides both small banners", [] { R4MAdHandler::hideBanner(); }, {}, "1 1 1"},
      {"and shows them again", [] { R4MAdHandler::showBanner(); }, {"banner1 BottomLeft", "banner2 Bottom"}, "5 5 1"},
      {"the interface bindings", [&] { manager().HideBothBanners(); }, {}, "1 1 1"},
      {"ShowBanner", [&] { manager().ShowBanner(); }, {"banner1 BottomLeft", "banner2 Bottom"}, "5 5 1"},
      {"HideBanner2", [&] { manager().HideBanner2(); }, {"banner1 BottomLeft"}, "5 1 1"},
      {"HideBanner1", [&] { manager().HideBanner1(); }, {}, "1 1 1"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    ok("step");
    EXPECT_EQ(onScreenBanners(), step.screen);
    EXPECT_EQ(keys(), step.keys);
  }
  // A hide leaves the stored place alone: the medium banner has been down for several steps and
  // its last anchor is still recorded.
  EXPECT_EQ(world->prefs().getString("AdPosition"), "BottomLeft");
  EXPECT_EQ(views(Format::Banner1).size(), 1u) << "one view per banner for the whole run";
  EXPECT_EQ(views(Format::Mrec).size(), 1u);
  EXPECT_EQ(problems(), Strings{});
}

TEST_F(BannerAds, WithoutDoubleBannerTheSecondBannerIsNeverResetLoadedOrShown) {
  // The startup scene's data has to be changed before the scene loads, because the manager is
  // created with the switch it finds there.
  patchStartup("\"doubleBanner\": true", "\"doubleBanner\": false");
  startAds();
  toMainMenuBanners();
  EXPECT_FALSE(world->prefs().hasKey("showBanner2"));
  EXPECT_EQ(onScreenBanners(), Strings{"banner1 BottomLeft"});
  // These calls run through the hides and shows that would otherwise reach the second banner too.
  // hasKey tells a key that was never written from one that the reset wrote as 0.
  R4MAdHandler::hideBanner();
  R4MAdHandler::showMREC();
  R4MAdHandler::hideMREC();
  manager().ShowBanner();
  manager().HideBothBanners();
  EXPECT_EQ(loadsOf(Format::Banner2).size(), 0u);
  EXPECT_TRUE(views(Format::Banner2).empty());
  EXPECT_FALSE(world->prefs().hasKey("showBanner2"));
}

TEST_F(BannerAds, TheSwitchesForbidShowingButNeverHiding) {
  struct Case {
    const char* what;
    bool enableAds, enableBanner1, enableBanner2;
    Strings screen;  // after the main menu's request, and again after a hide and a show
    const char* keys;
  };
  const std::vector<Case> cases = {
      {"all on", true, true, true, {"banner1 BottomLeft", "banner2 Bottom"}, "5 5 1"},
      {"first forbidden", true, false, true, {"banner2 Bottom"}, "1 5 1"},
      {"second forbidden", true, true, false, {"banner1 BottomLeft"}, "5 1 1"},
      // Ads off: a show is a hide, so the keys read hidden and nothing is on screen.
      {"ads off", false, true, true, {}, "1 1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startAds();
    ok("load Startup");
    wait(1);  // the networks are up: the switches count from the shows on
    GameConstants::enableAds = c.enableAds;
    GameConstants::enableBanner1 = c.enableBanner1;
    GameConstants::enableBanner2 = c.enableBanner2;
    // Together with the second before it this makes 9.1 s, by which time the main menu has asked
    // for the small banners.
    wait(8.1);
    EXPECT_EQ(onScreenBanners(), c.screen);
    // Hides ignore the switches, so a forbidden banner ends at 1. With the first one forbidden,
    // the small banners' keys go to 1 1 with the hide and 1 5 with the show; the medium banner
    // then takes all three to 1 5 5 and its hide to 1 5 1.
    R4MAdHandler::hideBanner();
    R4MAdHandler::showBanner();
    R4MAdHandler::showMREC();
    R4MAdHandler::hideMREC();
    EXPECT_EQ(onScreenBanners(), c.screen);
    EXPECT_EQ(keys(), c.keys);
  }
}

TEST_F(BannerAds, ABannerForbiddenWhileOnScreenStaysUntilAHide) {
  startAds();
  toMainMenuBanners();
  GameConstants::enableBanner1 = false;
  // The switch is looked at when a show is asked for and does not take down what is already up, so
  // this refused show leaves the first banner on screen.
  R4MAdHandler::showBanner();
  EXPECT_EQ(onScreenBanners(), (Strings{"banner1 BottomLeft", "banner2 Bottom"}));
  R4MAdHandler::hideBanner();
  EXPECT_EQ(onScreenBanners(), Strings{});
  // Hiding the medium banner gives only the first small banner its place back. The second stays
  // down although its switch is on, because the hideBanner above took it off.
  R4MAdHandler::hideMREC();  // shows the first small banner: forbidden now
  EXPECT_EQ(onScreenBanners(), Strings{});
  EXPECT_EQ(keys(), "1 1 1");
}

TEST_F(BannerAds, FailedLoadsAreAskedAgainWithABackOffAndTheBannerShowsOnceItsAdIsIn) {
  adnet::AdsConfig config = with({}, Network::Primary, Format::Banner1, Fill::Error);
  startAds(with(config, Network::Primary, Format::Mrec, Fill::No));
  ok("setpref unlockedLevels 11");
  ok("load Startup");
  wait(3.9);  // asked at 3.2 s, failed at 3.7 s
  EXPECT_EQ(AdsLoadingStatus::smallBannerStatus, AdsLoadingStatus::NoInventory);
  EXPECT_EQ(AdsLoadingStatus::mediumBannerStatus, AdsLoadingStatus::NotLoaded);
  EXPECT_FALSE(manager().IsSmallFirstBannerReady());
  EXPECT_TRUE(manager().IsSecondBannerReady());
  EXPECT_TRUE(inOrder(adEvents(), {"Tovix_MB_LoadRequest_L_Ecpm", "Tovix_MB_NoInventory_L_Ecpm"}));

  // Shown while empty: nothing is on screen and nothing reads shown.
  wait(5.2);  // the main menu has asked for the banners
  ASSERT_EQ(world->activeScene(), "MainMenu");
  EXPECT_EQ(onScreenBanners(), Strings{"banner2 Bottom"});
  EXPECT_EQ(keys(), "1 5 0");
  R4MAdHandler::showMREC();
  EXPECT_EQ(onScreenBanners(), Strings{"banner2 Bottom"});
  EXPECT_EQ(keys(), "1 5 0") << "the empty medium banner does not read shown either";
  EXPECT_EQ(world->prefs().getString("AdPosition"), "BottomLeft");

  // Each failure brings the next request later: 5 s after the first answer, then 10 s.
  ads().setFill(Network::Primary, Format::Banner1, Fill::Yes);
  ads().setFill(Network::Primary, Format::Mrec, Fill::Yes);
  // This ends at 19.1 s, just before the third request, so two are counted; 0.6 s later the third
  // has gone out.
  wait(10);
  EXPECT_EQ(loadsOf(Format::Banner1).size(), 2u);
  EXPECT_EQ(onScreenBanners(), Strings{"banner2 Bottom"});
  wait(0.6);
  const std::vector<adnet::RequestRecord> loads = loadsOf(Format::Banner1);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_NEAR(loads[1].time - loads[0].time, 5.5, 0.05);
  EXPECT_NEAR(loads[2].time - loads[1].time, 10.5, 0.05);
  EXPECT_EQ(loadsOf(Format::Mrec).size(), 3u);
  EXPECT_EQ(views(Format::Banner1).size(), 1u) << "each failed view went before its replacement";
  EXPECT_EQ(views(Format::Mrec).size(), 1u);
  wait(0.6);
  // The medium banner asked while still showing it: its ad comes in at its anchor and reads shown.
  EXPECT_EQ(onScreenBanners(), (Strings{"banner2 Bottom", "mrec BottomLeft"}));
  // The first small banner has its ad by now too, but the medium one holds the corner, so its key
  // stays at 1 until the hide below.
  EXPECT_EQ(keys(), "1 5 5");
  EXPECT_TRUE(manager().IsMediumBannerReady());
  EXPECT_TRUE(
      inOrder(adEvents(), {"Tovix_MB_NoInventory_L_Ecpm", "Tovix_MB_LoadRequest_L_Ecpm", "Tovix_MB_Loaded_L_Ecpm"}));
  R4MAdHandler::hideMREC();
  EXPECT_EQ(onScreenBanners(), (Strings{"banner1 BottomLeft", "banner2 Bottom"}));
  EXPECT_EQ(keys(), "5 5 1");
  EXPECT_EQ(AdsLoadingStatus::smallBannerStatus, AdsLoadingStatus::Loaded);

  manager().Load_SmallBanner2();
  EXPECT_EQ(loadsOf(Format::Banner2).size(), 1u) << "a loaded banner is not asked again";
  EXPECT_EQ(problems(), Strings{});
}

TEST_F(BannerAds, TheBackKeyOnALevelsLoadingScreenTakesTheMediumBannerAlong) {
  startAds();
  toMainMenuBanners();
  ok("click Canvas/PlayButton");
  wait(3.1);
  ASSERT_EQ(world->activeScene(), "LevelSelection");
  ok("click Canvas/Levels/Level1");
  ok("step");
  EXPECT_EQ(onScreenBanners(), (Strings{"banner2 Bottom", "mrec BottomLeft"}));
  ok("keyup escape");
  ok("step");
  ASSERT_EQ(world->activeScene(), "MainMenu");
  EXPECT_EQ(onScreenBanners(), (Strings{"banner1 BottomLeft", "banner2 Bottom"}));
  EXPECT_EQ(keys(), "5 5 1");
  // A level's loading screen is over within 3.1 s in the other runs, so 3.2 s would have reached
  // the level if its load were still going.
  wait(3.2);
  EXPECT_EQ(world->activeScene(), "MainMenu") << "the level's load died with the screen";
  EXPECT_EQ(onScreenBanners(), (Strings{"banner1 BottomLeft", "banner2 Bottom"}));
}

TEST_F(BannerAds, TheMediumBannerShowsAtTheAnchorAskedForAndTheFacadeBringsItBackToBottomLeft) {
  startAds();
  toMainMenuBanners();
  for (saveADPos pos : {saveADPos::Top, saveADPos::TopRight, saveADPos::Center, saveADPos::BottomRight}) {
    SCOPED_TRACE(saveADPosName(pos));
    manager().ShowMediumBanner(pos);
    ok("step");
    EXPECT_EQ(world->prefs().getString("AdPosition"), saveADPosName(pos));
    // The cast needs saveADPos and BannerAnchor to give the same anchor the same number, so an
    // entry added or moved in one of them has to be matched in the other.
    EXPECT_EQ(views(Format::Mrec).at(0).anchor, static_cast<adnet::BannerAnchor>(pos));
    EXPECT_TRUE(views(Format::Mrec).at(0).visible);
  }
  // showMREC takes no anchor: it asks for BottomLeft and overwrites the BottomRight stored by the
  // last round.
  R4MAdHandler::showMREC();
  EXPECT_EQ(views(Format::Mrec).at(0).anchor, adnet::BannerAnchor::BottomLeft);
  EXPECT_EQ(world->prefs().getString("AdPosition"), "BottomLeft");
}

TEST_F(BannerAds, ShowsBeforeTheStartUpLoadAskForTheSmallBannerOnlyAndShowNothing) {
  startAds();
  ok("load Startup");
  wait(1);  // the primary network is up; the banners' turn comes at 3.2 s
  std::size_t from = eventCount();
  // Before its first load the medium banner's show leaves a ShowCall event and no LoadRequest.
  // Events are read from the count taken just above, so those of the start-up stay out.
  R4MAdHandler::showMREC();
  EXPECT_EQ(adEvents(from), Strings{"Tovix_MB_ShowCall_L_Ecpm"});
  R4MAdHandler::showBanner();
  EXPECT_EQ(requests(), (Strings{"load primary rewardedinterstitial test-rewarded-interstitial-unit",
                                 "load primary rewarded test-rewarded-unit", "load primary appopen test-app-open-unit",
                                 "load primary banner1 test-banner-unit-1", "load primary banner2 test-banner-unit-2"}))
      << "the medium banner's show never asks for a load";
  // Both small banners have their ads by now, 0.5 s after the request, yet the show that asked for
  // them is not made up for: the keys stay at 0 until the second showBanner puts the banners up.
  wait(0.6);
  EXPECT_EQ(onScreenBanners(), Strings{});
  EXPECT_EQ(keys(), "0 0 0");
  R4MAdHandler::showBanner();
  EXPECT_EQ(onScreenBanners(), (Strings{"banner1 BottomLeft", "banner2 Bottom"}));
  // From about 1.6 s this runs to 3.6 s, past the start-up step at 3.2 s. A second load of the
  // first banner would mean that the step asks without looking at what is loaded.
  wait(2);  // the start-up step finds both loaded and asks only for the medium banner
  EXPECT_EQ(loadsOf(Format::Banner1).size(), 1u);
  EXPECT_EQ(loadsOf(Format::Mrec).size(), 1u);
}

TEST_F(BannerAds, EachStepWritesItsDebugLine) {
  startAds();
  ok("load Startup");
  ok("step");
  // Logs holds the lines back while it is true, so false is what turns them on.
  AdsManagerState::Logs = false;  // the scene silences the module's lines; this run reads them
  const std::size_t from = world->log().size();
  wait(9.1);
  R4MAdHandler::showMREC();
  ASSERT_TRUE(ads().clickBanner(Format::Mrec));
  ok("step 2");
  R4MAdHandler::hideMREC();
  Strings lines;
  // The search text drops the first letter to catch both Banner and banner; Ecpm adds the event
  // lines that name no banner.
  for (const LogLine& l : world->log().lines(from))
    if (l.text.find("anner") != std::string::npos || l.text.find("Ecpm") != std::string::npos) lines.push_back(l.text);
  // Lines are matched by their beginning, since some go on with details such as the response
  // number, and only their presence counts here. Order is checked for the medium banner's show
  // alone, at the end.
  for (const char* line :
       {"FirstSmallBanner_L_Ecpm", "SecondSmallBanner_L_Ecpm", "FirstSmallBanner_l_Loaded_Ecpm",
        "2ndSmallBanner_l_Loaded_Ecpm", "Banner view loaded an ad with response : adapter simulated, response primary-",
        "Banner view recorded an impression.", "Banner view paid 1500 USD.", "Tovix:smallBanner:Hide_L_Ecpm",
        "R4M >> SmallBanner_First_ECPM_Show", "SecondBanner_Low_Ecpm_Show", "Banner view was clicked.",
        "Banner view full screen content opened.", "Banner view full screen content closed.",
        "R4M >> Tovix:mediumBanner:Closed", "Tovix:mediumBanner:Hide_M_Ecpm"})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }))
        << line << " not in " << ::testing::PrintToString(lines);
  EXPECT_TRUE(inOrder(adEvents(), {"Tovix_MB_ShowCall_L_Ecpm", "Tovix_MB_Displayed_L_Ecpm"}));
}

}  // namespace
}  // namespace nn::adscene

/*
 * Exercises the static ad facade first with no ads manager and then with a fake one that records
 * the calls it receives, and after that the AdHandler component type and the ad enums. Most
 * expectations compare the recorded call names in exact order, so reordering two calls in the
 * facade fails a test even if the same banners end up on screen. The switches in GameConstants are
 * process-wide statics, which is why tests that depend on them set or reset them first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/r4m_ad_handler.h"
#include "ads_test_support.h"

namespace nn::adstest {
namespace {

using Calls = std::vector<std::string>;

struct FacadeOp {
  const char* name;
  std::function<void()> run;
};
// The shared list of facade calls, looked up by name in the gating table and run as a whole when
// no manager exists. An operation missing here is covered by neither. The rewarded call is left
// out because it takes callbacks and has its own tests.
const std::vector<FacadeOp>& facadeOps() {
  static const std::vector<FacadeOp> ops = {
      {"init(true)", [] { R4MAdHandler::init(true); }},
      {"init(false)", [] { R4MAdHandler::init(false); }},
      {"showBanner", [] { R4MAdHandler::showBanner(); }},
      {"hideBanner", [] { R4MAdHandler::hideBanner(); }},
      {"ShowInterstitial", [] { R4MAdHandler::ShowInterstitial(); }},
      {"ShowOpenAd", [] { R4MAdHandler::ShowOpenAd(); }},
      {"showMREC", [] { R4MAdHandler::showMREC(); }},
      {"hideMREC", [] { R4MAdHandler::hideMREC(); }},
  };
  return ops;
}

using FacadeWithoutManager = AdsWorldTest;

TEST_F(FacadeWithoutManager, EveryOperationIsSafeAndSilent) {
  for (bool enableAds : {true, false}) {
    GameConstants::resetForTests();
    GameConstants::enableAds = enableAds;
    // The log may already hold lines, so only those added from this point count.
    const size_t lines = world().log().size();
    for (const FacadeOp& op : facadeOps()) op.run();
    EXPECT_EQ(logSince(lines), Calls{}) << "enableAds " << enableAds;
    EXPECT_EQ(analyticsService().eventCount(), 0u);
    EXPECT_TRUE(GameConstants::firstTimeCheck) << "init marks the consent answer even without ads";
  }
  // No expectation follows: with the world cleared, getting through every call without a crash is
  // the check.
  setGameWorld(nullptr);  // before the app has set its world
  for (const FacadeOp& op : facadeOps()) op.run();
}

// With no manager to answer, the facade has to call the failure action itself, inside the call,
// and write one info line. The success action must stay untouched.
TEST_F(FacadeWithoutManager, RewardedSkipFailsAtOnceWithoutAnAdsManager) {
  int success = 0, failure = 0;
  const size_t lines = world().log().size();
  R4MAdHandler::showConsoliRewarded([&] { ++success; }, [&] { ++failure; });
  const Calls written = logSince(lines);
  ASSERT_EQ(written.size(), 1u);
  // rfind with position 0 matches only at the start of the line, so the wording after the prefix
  // is free to change.
  EXPECT_EQ(written[0].rfind("info: R4MAdHandler.showConsoliRewarded:", 0), 0u) << written[0];
  EXPECT_EQ(success, 0);
  EXPECT_EQ(failure, 1) << "nothing can answer, so the player is told at once";
  // A further frame shows that the failure is not reported a second time later on.
  world().frame(0.1);
  EXPECT_EQ(failure, 1);
  EXPECT_EQ(analyticsService().eventCount(), 0u);
}

using FacadeWithManager = AdsWorldTest;

// With ads off, the show operations and init make no calls, while hideBanner and hideMREC still
// reach the manager. Hiding the medium banner also brings the first small banner back, even with
// ads off. With doubleBanner set, showBanner and hideBanner cover the second small banner too, but
// the medium banner swaps only with the first.
TEST_F(FacadeWithManager, EnableAdsGatesTheShowsButNeverTheHides) {
  struct Case {
    const char* op;
    bool enableAds, doubleBanner;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"showBanner", true, false, {"Show_SmallBanner1"}},
      {"showBanner", true, true, {"Show_SmallBanner1", "Show_SmallBanner2"}},
      {"showBanner", false, true, {}},
      {"hideBanner", true, false, {"Hide_SmallBanner1Event"}},
      {"hideBanner", false, true, {"Hide_SmallBanner1Event", "Hide_SmallBanner2Event"}},
      {"ShowInterstitial", true, false, {"showWaitInterstitial"}},
      {"ShowInterstitial", false, false, {}},
      {"showMREC", true, true, {"ShowMediumBanner", "Hide_SmallBanner1Event"}},
      {"showMREC", false, false, {}},
      {"hideMREC", true, true, {"Show_SmallBanner1", "HideMediumBannerEvent"}},
      {"hideMREC", false, false, {"Show_SmallBanner1", "HideMediumBannerEvent"}},
      {"ShowOpenAd", true, true, {}},  // the app-open manager's business, not the ads manager's
      {"init(true)", false, true, {}},
      {"init(false)", true, true, {"Show_SmallBanner1", "Show_SmallBanner2"}},
  };
  FakeAdsManager* manager = addManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " enableAds=" + (c.enableAds ? "1" : "0") +
                 " doubleBanner=" + (c.doubleBanner ? "1" : "0"));
    // Needed for each row, because init shows banners only while firstTimeCheck is false. The
    // init(true) row sets it, and without this reset the init(false) row after it would record no
    // calls instead of two.
    GameConstants::resetForTests();
    GameConstants::enableAds = c.enableAds;
    manager->doubleBanner = c.doubleBanner;
    manager->calls.clear();
    // A row's op has to match a name in facadeOps() exactly, since an unmatched name runs nothing.
    for (const FacadeOp& op : facadeOps())
      if (c.op == std::string(op.name)) op.run();
    EXPECT_EQ(manager->calls, c.calls);
  }
}

// Three answers give one banner call, because the first sets firstTimeCheck. The gating table
// shows that a refusal as first answer brings up the banners just the same.
TEST_F(FacadeWithManager, ConsentShowsTheBannersOnlyOnTheFirstAnswer) {
  FakeAdsManager* manager = addManager();
  R4MAdHandler::init(true);
  R4MAdHandler::init(false);
  R4MAdHandler::init(true);
  EXPECT_EQ(manager->calls, Calls{"Show_SmallBanner1"});
  EXPECT_TRUE(GameConstants::firstTimeCheck);
}

TEST_F(FacadeWithManager, MediumBannerRoundTripSwapsTheBanners) {
  FakeAdsManager* manager = addManager();
  R4MAdHandler::showMREC();
  R4MAdHandler::hideMREC();
  EXPECT_EQ(manager->calls,
            (Calls{"ShowMediumBanner", "Hide_SmallBanner1Event", "Show_SmallBanner1", "HideMediumBannerEvent"}));
}

// Of three calls only the second counts: the first comes before the instance is set, the third
// after ads are switched off. Adding the component to the world is not enough, as the facade uses
// only the registered pointer.
TEST_F(FacadeWithManager, OpenAdGoesToTheAppOpenManagerWhenAdsAreEnabled) {
  auto* appOpen = world().createObject("AppOpen")->addComponent<FakeAppOpen>();
  R4MAdHandler::ShowOpenAd();
  EXPECT_EQ(appOpen->shown, 0) << "no app-open manager has registered itself yet";
  AdsManagerState::appOpenInstance = appOpen;
  R4MAdHandler::ShowOpenAd();
  GameConstants::enableAds = false;
  R4MAdHandler::ShowOpenAd();
  EXPECT_EQ(appOpen->shown, 1);
}

// Unlike ShowInterstitial, the rewarded call passes with enableAds false. The fake stores both
// actions, and firing each by hand shows that they arrive unswapped.
TEST_F(FacadeWithManager, RewardedSkipHandsBothActionsToTheManagerWhateverEnableAds) {
  FakeAdsManager* manager = addManager();
  GameConstants::enableAds = false;
  int success = 0, failure = 0;
  R4MAdHandler::showConsoliRewarded([&] { ++success; }, [&] { ++failure; });
  ASSERT_EQ(manager->calls, Calls{"ShowRewardedInterstitial"});
  manager->lastReward();
  manager->lastFailure();
  EXPECT_EQ(success, 1);
  EXPECT_EQ(failure, 1);
}

// A lookup that finds nothing is not remembered: instance() is null at first and returns the
// manager once one is added. The found manager is moved to the kept scene, and a second one takes
// over only after it is destroyed.
TEST_F(FacadeWithManager, TheLiveManagerIsFoundOnceAndKeptAcrossSceneLoads) {
  EXPECT_EQ(AdsManagerState::instance(), nullptr);
  FakeAdsManager* manager = addManager("AdsManager");
  EXPECT_EQ(AdsManagerState::instance(), manager);
  EXPECT_EQ(manager->object().scene(), kKeptScene);
  // A second ad component (a later scene's copy) does not replace the live one.
  addManager("Copy");
  EXPECT_EQ(AdsManagerState::instance(), manager);
  world().destroy(&manager->object());
  world().frame(0.1);
  EXPECT_NE(AdsManagerState::instance(), nullptr) << "the copy is found once the first one is gone";
}

using AdHandlerTest = AdsWorldTest;

// A null create marks the type as one the registry cannot instantiate, yet findComponent with the
// base type still returns the fake subclass. Registering twice must keep the same TypeInfo, since
// pointers to it may already be held.
TEST_F(AdHandlerTest, IsAnAbstractComponentTypeFoundThroughItsSubclasses) {
  const TypeInfo* type = typeRegistry().find("AdHandler");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->create, nullptr);
  ASSERT_NE(type->base, nullptr);
  EXPECT_EQ(type->base->name, "Component");
  registerAdsTypes();  // a second call changes nothing
  EXPECT_EQ(typeRegistry().find("AdHandler"), type);
  EXPECT_NE(typeRegistry().find("R4MAdHandler"), nullptr);
  EXPECT_NE(typeRegistry().find("LogHelper"), nullptr);

  FakeAdsManager* manager = addManager();
  EXPECT_EQ(world().findComponent<AdHandler>(), manager);
  const RefContext none;
  EXPECT_EQ(type->field("EnableTestModeAds")->get(*manager, none), false);
  EXPECT_EQ(type->field("DisableDebugLogs")->get(*manager, none), true);
  EXPECT_EQ(type->field("Loading")->get(*manager, none), nullptr);
  EXPECT_EQ(type->field("a")->get(*manager, none), 0);
  // Operations by name dispatch to the subclass.
  type->op("Show_SmallBanner1")->call(*manager, nullptr);
  EXPECT_EQ(manager->calls, Calls{"Show_SmallBanner1"});
}

// Three presses go video, interstitial, video, and each reward writes one line to the log.
TEST_F(AdHandlerTest, RewardButtonAlternatesVideoAndInterstitialAndGivesTheReward) {
  FakeAdsManager* manager = addManager();
  const size_t lines = world().log().size();
  for (int i = 0; i < 3; ++i) {
    manager->ShowRewardVideo();
    manager->lastReward();
  }
  EXPECT_EQ(manager->calls, (Calls{"ShowRewardedVideo", "ShowRewardedInterstitialAd", "ShowRewardedVideo"}));
  EXPECT_EQ(logSince(lines), (Calls{"info: RewardGiven", "info: RewardGiven", "info: RewardGiven"}));

  // A reward that arrives after the component is gone is dropped.
  manager->ShowRewardVideo();
  // Copied out before the destroy, because reading lastReward through manager afterwards would
  // touch a component that is gone.
  RewardUserDelegate late = manager->lastReward;
  world().destroy(&manager->object());
  world().frame(0.1);
  // Taken after the frame, so anything logged during the destruction is not blamed on the late
  // reward.
  const size_t after = world().log().size();
  late();
  EXPECT_EQ(world().log().size(), after);
}

TEST_F(AdHandlerTest, AlternationStateOutsideZeroAndOneShowsNothing) {
  FakeAdsManager* manager = addManager();
  // Set through the registered field, the way data from outside the class would arrive; with 5
  // stored, neither kind of ad may be requested.
  typeRegistry().find("AdHandler")->field("a")->set(*manager, 5, RefContext{});
  manager->ShowRewardedAdsBoth([] {});
  EXPECT_EQ(manager->calls, Calls{});
}

// Pins the numbers behind the names: each anchor's value is its position in this list, Top 0 to
// Center 6, so a new anchor inserted in the middle would shift the rest and fail here.
TEST(AdTypes, BannerAnchorsAndLoadStatusHaveTheirFixedValues) {
  const std::vector<std::pair<saveADPos, const char*>> anchors = {
      {saveADPos::Top, "Top"},           {saveADPos::Bottom, "Bottom"},         {saveADPos::TopLeft, "TopLeft"},
      {saveADPos::TopRight, "TopRight"}, {saveADPos::BottomLeft, "BottomLeft"}, {saveADPos::BottomRight, "BottomRight"},
      {saveADPos::Center, "Center"}};
  for (size_t i = 0; i < anchors.size(); ++i) {
    EXPECT_EQ(static_cast<int>(anchors[i].first), static_cast<int>(i));
    EXPECT_STREQ(saveADPosName(anchors[i].first), anchors[i].second);
    EXPECT_EQ(parseSaveADPos(anchors[i].second), anchors[i].first);
  }
  // Parsing is case-sensitive and has no fallback anchor, so callers have to handle nullopt.
  EXPECT_EQ(parseSaveADPos("bottomleft"), std::nullopt);
  EXPECT_EQ(parseSaveADPos(""), std::nullopt);

  EXPECT_EQ(AdsLoadingStatus::NotLoaded, 0);
  EXPECT_EQ(AdsLoadingStatus::Loading, 1);
  EXPECT_EQ(AdsLoadingStatus::Loaded, 2);
  EXPECT_EQ(AdsLoadingStatus::NoInventory, 3);
  // Two statuses are moved off NotLoaded first, so the reset has something to undo before all six
  // are checked.
  AdsLoadingStatus::iAdStatus = AdsLoadingStatus::Loading;
  AdsLoadingStatus::mediumBannerStatus = AdsLoadingStatus::NoInventory;
  AdsLoadingStatus::resetForTests();
  for (auto s : {AdsLoadingStatus::rAdStatus, AdsLoadingStatus::riAdStatus, AdsLoadingStatus::iAdStatus,
                 AdsLoadingStatus::smallBannerStatus, AdsLoadingStatus::small2ndBannerStatus,
                 AdsLoadingStatus::mediumBannerStatus})
    EXPECT_EQ(s, AdsLoadingStatus::NotLoaded);
}

}  // namespace
}  // namespace nn::adstest

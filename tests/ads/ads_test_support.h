/*
 * Gives each ads test its own engine world on a temporary folder, along with fakes that write down
 * what they were asked to do. SetUp registers the component types, builds the world, publishes it
 * as the game's world and swaps in an in-memory analytics service; TearDown takes these down
 * again. A test attaches a fake with addManager, runs the code it checks, then reads the recorded
 * calls, the log lines or the analytics events. The game world, the analytics service and the ad
 * state belong to the whole process, so anything left behind would reach the next test.
 */
#pragma once
// Shared pieces of the ads tests: a world on a fresh data folder that is the
// game's world for the test, and an ads manager stand-in that records calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_handler.h"
#include "ads/ads_manager_state.h"
#include "ads/ads_types.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"

namespace nn::adstest {

/// Records each ad operation by name, in call order.
class FakeAdsManager : public AdHandler {
 public:
  bool doubleBanner = false;
  std::vector<std::string> calls;
  // Kept instead of called, so a test decides itself when the reward arrives. All three rewarded
  // show calls write here, and a later one replaces the earlier callback.
  RewardUserDelegate lastReward;
  // Set by ShowRewardedInterstitial alone; after another kind of show it still holds whatever was
  // there before.
  std::function<void()> lastFailure;

  // The comma operator records the call and then yields false. All the readiness queries here do
  // this, so callers see no ad as ready and their polling shows up in `calls` too.
  bool IsInterstitialAdReady() override { return note("IsInterstitialAdReady"), false; }
  void ShowInterstitialAd() override { note("ShowInterstitialAd"); }
  void showWaitInterstitial() override { note("showWaitInterstitial"); }
  void LoadInterstitialAd() override { note("LoadInterstitialAd"); }
  bool IsSmallFirstBannerReady() override { return note("IsSmallFirstBannerReady"), false; }
  void Load_SmallBanner1() override { note("Load_SmallBanner1"); }
  void Show_SmallBanner1() override { note("Show_SmallBanner1"); }
  void Hide_SmallBanner1Event() override { note("Hide_SmallBanner1Event"); }
  bool IsSecondBannerReady() override { return note("IsSecondBannerReady"), false; }
  void Load_SmallBanner2() override { note("Load_SmallBanner2"); }
  void Show_SmallBanner2() override { note("Show_SmallBanner2"); }
  void Hide_SmallBanner2Event() override { note("Hide_SmallBanner2Event"); }
  bool IsMediumBannerReady() override { return note("IsMediumBannerReady"), false; }
  void LoadMediumBanner() override { note("LoadMediumBanner"); }
  // Records the position inside the name, which tells this overload apart from the one without
  // arguments.
  void ShowMediumBanner(saveADPos p) override { note(std::string("ShowMediumBanner(") + saveADPosName(p) + ")"); }
  void ShowMediumBanner() override { note("ShowMediumBanner"); }
  void HideMediumBannerEvent() override { note("HideMediumBannerEvent"); }
  bool IsRewardedAdReady() override { return note("IsRewardedAdReady"), false; }
  void LoadRewardedVideo() override { note("LoadRewardedVideo"); }
  void ShowRewardedVideo(RewardUserDelegate cb) override {
    note("ShowRewardedVideo");
    lastReward = std::move(cb);
  }
  void LoadRewardedInterstitial() override { note("LoadRewardedInterstitial"); }
  void ShowRewardedInterstitialAd(RewardUserDelegate cb) override {
    note("ShowRewardedInterstitialAd");
    lastReward = std::move(cb);
  }
  bool IsRewardedInterstitialAdReady() override { return note("IsRewardedInterstitialAdReady"), false; }
  void ShowRewardedInterstitial(RewardUserDelegate success, std::function<void()> failure) override {
    note("ShowRewardedInterstitial");
    lastReward = std::move(success);
    lastFailure = std::move(failure);
  }

 private:
  void note(std::string call) { calls.push_back(std::move(call)); }
};

/// The app-open manager stand-in: counts ShowAppOpenAd calls.
class FakeAppOpen : public Component {
 public:
  int shown = 0;
  void ShowAppOpenAd() { ++shown; }
};

// Runs from SetUp for each test, so registering the same names again within one process has to be
// harmless.
inline void registerAdsTestTypes() {
  registerAdsTypes();
  TypeRegistry& r = typeRegistry();
  r.add<FakeAdsManager, AdHandler>("AdsTestFakeManager").field("doubleBanner", &FakeAdsManager::doubleBanner);
  r.add<FakeAppOpen, Component>("AdsTestFakeAppOpen").op("ShowAppOpenAd", &FakeAppOpen::ShowAppOpenAd);
}

/// A world on a fresh data folder, set as the game's world; the run's ad and game state start fresh
/// and analytics go to a fresh in-memory service.
class AdsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAdsTestTypes();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep test processes that run side by side out of
    // each other's files. The removal below clears what an aborted run with the same id may have
    // left.
    dir_ = std::filesystem::temp_directory_path() /
           ("nn-ads-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    WorldDef def;
    def.assetsDir = NN_FIXTURES_DIR;
    def.dataDir = dir_;
    def.logToStderr = false;
    world_ = std::make_unique<EngineWorld>(def);
    // Hands over a plain pointer; world_ stays the owner, which is why TearDown clears the pointer
    // before destroying the world.
    setGameWorld(world_.get());
    previousAnalytics_ = installAnalyticsService(std::make_unique<LocalAnalyticsService>());
    GameConstants::resetForTests();
    AdsManagerState::resetForTests();
    AdsLoadingStatus::resetForTests();
  }
  void TearDown() override {
    setGameWorld(nullptr);
    world_.reset();
    // Comes after the world's destruction, so events sent while objects are torn down still land
    // in the test's own service.
    installAnalyticsService(std::move(previousAnalytics_));
    GameConstants::resetForTests();
    AdsManagerState::resetForTests();
    std::filesystem::remove_all(dir_);
  }

  World& world() { return *world_; }
  /// Debug log lines written since `from`, as "level: text".
  std::vector<std::string> logSince(size_t from) const {
    // `from` is a log size taken earlier with world().log().size(), so the result holds just the
    // lines added after that moment.
    std::vector<std::string> out;
    for (const LogLine& l : world_->log().lines(from))
      out.push_back(std::string(logLevelName(l.level)) + ": " + l.text);
    return out;
  }
  FakeAdsManager* addManager(const std::string& name = "Ads") {
    return world_->createObject(name)->addComponent<FakeAdsManager>();
  }

  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
  std::unique_ptr<AnalyticsService> previousAnalytics_;
};

}  // namespace nn::adstest

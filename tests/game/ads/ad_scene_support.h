#pragma once
// The game's real scenes with the simulated ad networks behind the ads manager, headless on the
// frames' clock and delivering from the networks' own thread: start at "Startup", go through the
// menus to a level as a player does, and read back what the networks were asked, what is on
// screen and which events went out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_handler.h"
#include "ads/ads_manager.h"
#include "ads/r4m_ad_handler.h"
#include "engine/core/application.h"
#include "game/gameplay_test_support.h"
#include "platform/ads/simulated_ads_host.h"

namespace nn::adscene {

using adnet::Fill;
using adnet::Format;
using adnet::Network;

/// The unit ids and placements of the startup scene's test set.
inline constexpr const char* kInterstitialUnit = "test-interstitial-unit";
inline constexpr const char* kRewardedUnit = "test-rewarded-unit";
inline constexpr const char* kRewardedInterstitialUnit = "test-rewarded-interstitial-unit";
inline constexpr const char* kInterstitialPlacement = "test-interstitial-placement";
inline constexpr const char* kRewardedPlacement = "test-rewarded-placement";
inline constexpr const char* kOverlay = "AdsManager/Loading";

class AdSceneTest : public gameplaytest::GamePlayTest {
 protected:
  void SetUp() override {
    AdsLoadingStatus::resetForTests();
    GamePlayTest::SetUp();
    world->app().setReachabilityProvider([this] { return network; });
  }
  void TearDown() override {
    // The networks' thread stops before anything its handlers reach goes.
    if (host) host->shutdown();
    GamePlayTest::TearDown();
    host.reset();
    AdsLoadingStatus::resetForTests();
  }

  /// The networks, answering as `config` says (default: everything fills after 0.5 s).
  void startAds(adnet::AdsConfig config = {}) {
    host = std::make_unique<adnet::SimulatedAdsHost>(*world, config, true);
  }
  adnet::SimulatedAds& ads() { return host->ads(); }

  /// Every load and show so far from `from` on, as "load primary interstitial test-interstitial-unit".
  std::vector<std::string> requests(std::size_t from = 0) {
    std::vector<std::string> out;
    for (const adnet::RequestRecord& r : ads().requests(from))
      out.push_back(std::string(adnet::requestKindName(r.kind)) + " " + adnet::networkName(r.network) + " " +
                    adnet::formatName(r.format) + " " + r.unit);
    return out;
  }
  /// The same without the banners' requests.
  std::vector<std::string> fullScreenRequests(std::size_t from = 0) {
    std::vector<std::string> all = requests(from), out;
    for (const std::string& r : all)
      if (r.find(" banner") == std::string::npos && r.find(" mrec ") == std::string::npos) out.push_back(r);
    return out;
  }
  std::size_t requestCount() { return ads().requests().size(); }
  /// "primary interstitial", "secondary rewarded", ... or "" with nothing on screen.
  std::string onScreen() {
    auto shown = ads().showing();
    return shown ? std::string(adnet::networkName(shown->network)) + " " + adnet::formatName(shown->format) : "";
  }
  /// The ads module's events from event `from` on (the game's own left out).
  std::vector<std::string> adEvents(std::size_t from = 0) {
    std::vector<std::string> all = events(), out;
    for (std::size_t i = from; i < all.size(); ++i)
      if (isAdEvent(all[i])) out.push_back(all[i]);
    return out;
  }
  static bool isAdEvent(const std::string& e) {
    return e.rfind("Tovix", 0) == 0 || e.find("ad ") != std::string::npos || e.find("umex") != std::string::npos;
  }
  std::size_t eventCount() { return events().size(); }
  AdsManager& manager() {
    AdsManager* m = AdsManager::instance();
    if (!m) throw std::runtime_error("no ads manager");
    return *m;
  }
  bool managerFlag(const std::string& name) { return field("AdsManager", "AdsManager." + name).get<bool>(); }

  /// Runs frames until the overlay is `up` (at most `limit` real seconds); returns the real
  /// seconds that took, or a negative number when it did not happen.
  double untilOverlay(bool up, double limit = 5) {
    const double start = world->clock().realTime();
    while (shown(kOverlay) != up) {
      if (world->clock().realTime() - start > limit) return -1;
      ok("step");
    }
    return world->clock().realTime() - start;
  }

  /// The viewer leaves the ad on screen (a rewarded one watched to the end, or any closed early);
  /// the frames after deliver it.
  void leaveAd(bool watched) {
    ok("step");  // on screen for one frame at least
    ASSERT_TRUE(watched ? ads().watchAd() : ads().closeAd()) << "no ad on screen";
    ok("step 2");
  }

  /// From the startup scene through the main menu and the level selection into level `level`,
  /// closing the app-open ad after the splash and the interstitial that comes before the game;
  /// the objective panel is closed.
  void playLevel(int level) {
    ok("setpref unlockedLevels 11");
    ok("load Startup");
    wait(6.1);
    ASSERT_EQ(world->activeScene(), "MainMenu");
    if (!onScreen().empty()) leaveAd(false);  // the app-open ad after the splash
    ok("click Canvas/PlayButton");
    wait(3.1);
    ASSERT_EQ(world->activeScene(), "LevelSelection");
    ok("click Canvas/Levels/Level" + std::to_string(level));
    wait(3.1);
    ASSERT_EQ(world->activeScene(), "GamePlay");
    if (!onScreen().empty()) leaveAd(false);
    ok("step");
    tap("Canvas/ObjectivePanel/Window/CloseButton");
  }

  Reachability network = Reachability::LocalAreaNetwork;
  std::unique_ptr<adnet::SimulatedAdsHost> host;
};

/// True when `part` appears in `whole` in order (other entries may come between).
inline bool inOrder(const std::vector<std::string>& whole, const std::vector<std::string>& part) {
  auto at = whole.begin();
  for (const std::string& p : part) {
    at = std::find(at, whole.end(), p);
    if (at == whole.end()) return false;
    ++at;
  }
  return true;
}

/// A config whose `network`'s `format` answers with `fill`.
inline adnet::AdsConfig with(adnet::AdsConfig c, Network network, Format format, Fill fill) {
  c[network][format].fill = fill;
  return c;
}

}  // namespace nn::adscene

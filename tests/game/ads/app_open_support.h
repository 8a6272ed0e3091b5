#pragma once
// The real scenes with the simulated networks as the game runs them: the test-ad screen, which
// sends the application to the background while a full-screen ad is up, the consent form's screen
// and the console's ad commands (`ads close`, `pause_app`, `resume_app`, `consent ...`).
#include <string>

#include "ads/ads_clock.h"
#include "ads/ads_manager_state.h"
#include "ads/app_open_ad_manager.h"
#include "app/ad_console_commands.h"
#include "app/consent_form_screen.h"
#include "app/test_ad_screen.h"
#include "banner_support.h"
#include "engine/core/prefs.h"
#include "engine/ui/overlay_card.h"

namespace nn::adscene {

inline constexpr const char* kAppOpenUnit = "test-app-open-unit";
inline constexpr const char* kAppOpenLoad = "load primary appopen test-app-open-unit";
inline constexpr const char* kAppOpenShow = "show primary appopen test-app-open-unit";

class AppOpenSceneTest : public BannerTest {
 protected:
  void SetUp() override {
    AdsClock::resetForTests();
    BannerTest::SetUp();
  }
  void TearDown() override {
    BannerTest::TearDown();
    AdsClock::resetForTests();
  }

  /// The networks as `config` says, with the game's faces and console commands for them.
  void startGameAds(adnet::AdsConfig config = {}) {
    startAds(config);
    installTestAdScreen(*world, ads());
    form = &installConsentFormScreen(*world, ads());
    addAdCommands(*console, ads());
  }
  /// Starts the game at the startup scene and lets `seconds` pass; the module's debug lines are
  /// written from then on.
  void launch(double seconds) {
    ok("load Startup");
    ok("step");
    AdsManagerState::Logs = false;
    wait(seconds);
  }
  AppOpenAdManager& appOpen() {
    AppOpenAdManager* m = AppOpenAdManager::Instance();
    if (!m) throw std::runtime_error("no app-open manager");
    return *m;
  }
  std::size_t count(const std::string& request) {
    const std::vector<std::string> all = requests();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), request));
  }
  /// The player switches to another application and back.
  void leaveAndComeBack() {
    ok("pause_app");
    ok("resume_app");
  }
  void setBanners(int medium, int first, int second) {
    PreferenceStore& p = world->prefs();
    p.setInt("showMediumBanner", medium);
    p.setInt("showBanner1", first);
    p.setInt("showBanner2", second);
  }
  std::vector<int> banners() {
    PreferenceStore& p = world->prefs();
    return {p.getInt("showMediumBanner", -1), p.getInt("showBanner1", -1), p.getInt("showBanner2", -1)};
  }
  /// Debug lines holding `part`.
  std::vector<std::string> info(const std::string& part) { return test::logLines(*world, LogLevel::info, part); }
  std::vector<std::string> errors(const std::string& part) { return test::logLines(*world, LogLevel::error, part); }

  ConsentFormScreen* form = nullptr;
};

}  // namespace nn::adscene

// The nightnursery executable: options, the world, the first scene, then the console loop or the autoplay bot.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "ads/ads_manager.h"
#include "app/ad_console_commands.h"
#include "app/banner_screen.h"
#include "app/consent_form_screen.h"
#include "app/options.h"
#include "app/test_ad_screen.h"
#include "app/window_loader.h"
#include "connectivity/host_bridge.h"
#include "engine/console/console.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop_runtime.h"
#include "engine/runtime/engine_world.h"
#include "game/autoplay/autoplay.h"
#include "game/console/console_commands.h"
#include "game/level/game_setup.h"
#include "platform/ads/ads_config.h"
#include "platform/ads/simulated_ads_host.h"
#include "platform/analytics/analytics_service.h"
#include "platform/analytics/http_analytics_service.h"
#include "state/game_world.h"

namespace {

constexpr const char* kStartupScene = "Startup";

// A scene load takes effect at the end of a frame; run frames until `name` is active, then one more
// so its components have started (a level is set up) before the first command arrives.
void settleScene(nn::World& world, const std::string& name, double frameSeconds) {
  for (int i = 0; i < 600 && !world.quitting(); ++i) {
    world.frame(frameSeconds);
    if (world.activeScene() == name) {
      if (!world.quitting()) world.frame(frameSeconds);
      return;
    }
  }
}

// Real seconds the bot looks at a full-screen ad before it closes it, as a player waits for the
// close control.
constexpr double kAdViewSeconds = 1.0;

// The bot's hand on the full-screen ads and the consent form: it waits while one is in front of the
// game, then closes the ad or gives its consent on the form.
std::function<bool()> adViewer(nn::World& world, nn::adnet::SimulatedAds& ads, nn::ConsentFormScreen& form) {
  return [&world, &ads, &form, since = -1.0]() mutable {
    const bool ad = ads.showing().has_value();
    if (!ad && !ads.consentFormShowing()) {
      since = -1;
      return false;
    }
    const double now = world.clock().realTime();
    if (since < 0) since = now;
    if (now - since >= kAdViewSeconds) {
      if (ad)
        ads.closeAd();
      else
        form.answer(true);
      since = -1;
    }
    return true;
  };
}

// The bot plays instead of the console: one result line per level on standard output, then the
// summary with the process time the run took since `cpuStart`.
int runAutoplay(nn::World& world, nn::WindowedGame* desktop, nn::Console& console, const nn::AppOptions& options,
                nn::adnet::SimulatedAds& ads, nn::ConsentFormScreen& form, std::clock_t cpuStart) {
  nn::AutoplayOptions autoplay;
  autoplay.firstLevel = options.firstLevel;
  autoplay.lastLevel = options.lastLevel;
  autoplay.adInFront = adViewer(world, ads, form);
  autoplay.seed = options.seed;
  nn::Autoplay bot(world, autoplay);
  bot.onResult = [](const nn::LevelResult& r) { std::cout << nn::resultLine(r) << '\n' << std::flush; };
  if (desktop) {
    nn::DesktopRunOptions runOptions;
    runOptions.replies = &std::cout;
    runOptions.frames = options.frames;
    runOptions.frameStats = options.frameStats;
    runOptions.beforeFrame = [&bot] { return bot.step(); };
    desktop->run(console, runOptions);
  } else {
    const double frameSeconds = 1.0 / options.fps;
    while (!world.quitting() && bot.step()) world.frame(frameSeconds);
  }
  if (!world.quitting()) world.quit();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::cout << nn::summaryLine(bot.results(), cpu) << '\n' << std::flush;
  return bot.allComplete() ? 0 : 1;
}

int run(const nn::AppOptions& options) {
  const std::clock_t cpuStart = std::clock();
  std::ifstream scriptFile;
  if (!options.script.empty()) {
    // A folder opens like a file and then reads as empty, which would end the run as if it passed.
    std::error_code ec;
    if (std::filesystem::is_directory(options.script, ec)) {
      std::fprintf(stderr, "nightnursery: cannot read script '%s': it is a folder\n", options.script.c_str());
      return 2;
    }
    scriptFile.open(options.script);
    if (!scriptFile) {
      std::fprintf(stderr, "nightnursery: cannot read script '%s'\n", options.script.c_str());
      return 2;
    }
  }
  nn::adnet::AdsConfig adsConfig;
  if (!options.adsConfig.empty()) {
    try {
      adsConfig = nn::adnet::loadAdsConfig(options.adsConfig.string());
    } catch (const nn::adnet::AdsConfigError& e) {
      std::fprintf(stderr, "nightnursery: --ads-config: %s\n", e.what());
      return 2;
    }
  }
  // The window comes first: without a display or OpenGL there is nothing to start.
  std::unique_ptr<nn::WindowedGame> desktop;
  if (!options.headless) {
    nn::DesktopOptions windowOptions;
    windowOptions.title = "Night Nursery";
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.frameCap = options.frameCap;
    // The splash's background, so the window opens on the colour the splash then draws on.
    windowOptions.backdrop = {0x07 / 255.0f, 0x06 / 255.0f, 0x0A / 255.0f, 1};
    std::string error;
    desktop = nn::openWindowModule(windowOptions, error);
    if (!desktop) {
      std::fprintf(stderr, "nightnursery: cannot start the windowed game: %s\n", error.c_str());
      return 1;
    }
  }

  nn::WorldDef def;
  def.assetsDir = options.assetsDir;
  def.dataDir = options.dataDir;
  def.seed = options.seed;
  nn::EngineWorld world(def);
  // The game's process-wide services point into this world: they let go of it before it goes.
  struct Release {
    ~Release() {
      nn::setGameWorld(nullptr);
      nn::installAnalyticsService(nullptr);
    }
  } release;
  struct Detach {
    nn::WindowedGame* runtime;
    ~Detach() {
      if (runtime) runtime->detach();
    }
  } detach{desktop.get()};
  if (desktop) {
    desktop->attach(world);
    // The no-internet popup's retry opens the desktop's network settings in a window, and the
    // store and policy links open in the system's browser; headless runs only log them.
    nn::setHostBridge(nn::makeDesktopHostBridge());
    world.app().setUrlOpener(nn::makeDesktopUrlOpener(world.log()));
  }
  // The simulated ad networks run until their thread stops here, before the services their
  // handlers use go; headless they keep the frames' time, so loads take their time in game frames.
  nn::adnet::SimulatedAdsHost ads(world, adsConfig, options.headless);
  // A full-screen ad shows as a labelled test ad, with the application in the background meanwhile.
  nn::installTestAdScreen(world, ads.ads());
  // Banners on screen show as labelled test banners at their anchors, above the interface.
  nn::installBannerScreen(world, ads.ads());
  // The consent service's form, over the game but under a full-screen ad.
  nn::ConsentFormScreen& consentForm = nn::installConsentFormScreen(world, ads.ads());
  const nn::Reachability network = options.network;
  world.app().setReachabilityProvider([network] { return network; });
  nn::AppHooks& hooks = nn::appHooks();
  if (hooks.setup) hooks.setup(world, options);

  const double frameSeconds = 1.0 / options.fps;
  // The bot plays the game as installed: through the startup scene, so the ads manager is there.
  if (options.autoplay && world.sceneExists(kStartupScene)) {
    std::string error;
    if (!world.loadScene(kStartupScene, &error)) {
      std::fprintf(stderr, "nightnursery: cannot load the startup scene: %s\n", error.c_str());
      return 1;
    }
    settleScene(world, kStartupScene, frameSeconds);
  }
  if (world.sceneExists(options.scene)) {
    std::string error;
    if (!world.loadScene(options.scene, &error)) {
      std::fprintf(stderr, "nightnursery: cannot load the first scene: %s\n", error.c_str());
      return 1;
    }
    settleScene(world, options.scene, frameSeconds);
  } else if (options.sceneGiven) {
    std::fprintf(stderr, "nightnursery: scene '%s' does not exist in %s\n", options.scene.c_str(),
                 options.assetsDir.c_str());
    return 2;
  } else {
    world.log().warning("the first scene '" + options.scene + "' does not exist; starting with an empty world");
  }

  nn::Console console(world, {static_cast<double>(options.fps)});
  if (hooks.addCommands) hooks.addCommands(console, world);
  nn::AdsReportHooks report;
  report.source = [](nn::adnet::Format f) -> std::optional<nn::adnet::Network> {
    const nn::AdsManager* manager = nn::AdsManager::instance();
    return manager ? manager->sourceOf(f) : std::nullopt;
  };
  nn::addAdCommands(console, ads.ads(), report);
  if (options.autoplay) return runAutoplay(world, desktop.get(), console, options, ads.ads(), consentForm, cpuStart);

  if (desktop) {
    desktop->addCommands(console);
    nn::DesktopRunOptions runOptions;
    runOptions.script = options.script.empty() ? nullptr : &scriptFile;
    runOptions.replies = &std::cout;
    runOptions.frames = options.frames;
    runOptions.frameStats = options.frameStats;
    return desktop->run(console, runOptions);
  }

  std::istream& in = options.script.empty() ? std::cin : scriptFile;
  bool failed = false;
  std::string line;
  while (!console.finished() && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    nn::json reply = console.execute(line);
    if (reply.is_null()) continue;
    if (!reply.value("ok", false)) failed = true;
    // One line per command, flushed at once: a tool may be waiting for it before it writes more.
    std::cout << nn::replyLine(reply) << '\n' << std::flush;
  }
  // The end of the commands closes the game the way quitting does: callbacks run, preferences saved.
  if (!world.quitting()) world.quit();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<nn::AppOptions> options = nn::parseOptions(args, nn::processEnvironment(), error);
  if (!options) {
    std::fprintf(stderr, "nightnursery: %s\nrun 'nightnursery --help' for the options\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(nn::usageText().c_str(), stdout);
    return 0;
  }
  // The bot plays from a fresh data directory of its own unless given one, starting the first
  // level as --level does.
  std::filesystem::path tempData;
  if (options->autoplay) {
    if (!options->dataDirGiven) {
      std::string pattern = (std::filesystem::temp_directory_path() / "nightnursery-autoplay-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "nightnursery: cannot make a data directory in %s\n", pattern.c_str());
        return 1;
      }
      tempData = options->dataDir = pattern;
    }
    options->level = options->firstLevel;
  }
  struct RemoveTemp {
    std::filesystem::path dir;
    ~RemoveTemp() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } removeTemp{tempData};
  // --level without --scene jumps straight into the gameplay scene.
  if (options->level && !options->sceneGiven) {
    options->scene = "GamePlay";
    options->sceneGiven = true;
  }
  nn::AppHooks& hooks = nn::appHooks();
  hooks.setup = [](nn::World& world, const nn::AppOptions& o) {
    nn::startGame(world, o.level, o.dataDir);
    // The game talks to the servers given (none: the defaults stand and events stay local); it goes
    // before the world, whose log and main-thread queue its threads use.
    nn::HttpAnalyticsDef analytics;
    analytics.dataDir = o.dataDir;
    analytics.remoteConfigUrl = o.remoteConfigUrl;
    analytics.collectorUrl = o.collectorUrl;
    analytics.log = &world.log();
    nn::installAnalyticsService(std::make_unique<nn::HttpAnalyticsService>(std::move(analytics)));
  };
  hooks.addCommands = [](nn::Console& console, nn::World&) { nn::addGameCommands(console); };
  try {
    return run(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nightnursery: %s\n", e.what());
    return 1;
  }
}

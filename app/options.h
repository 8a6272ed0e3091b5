#pragma once
// Command-line options of the nightnursery executable, and the hooks through which the game
// module takes part in start-up.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"

namespace nn {

class World;
class Console;

struct AppOptions {
  /// Run without a window, commands from the script or standard input.
  bool headless = false;
  /// Print the usage and exit.
  bool help = false;
  /// Command script; empty reads standard input.
  std::filesystem::path script;
  /// First scene, and whether --scene named it (a missing default scene only warns).
  std::string scene = "Startup";
  bool sceneGiven = false;
  /// Level number for the shared game state; the game applies it before the first scene starts.
  std::optional<int> level;
  /// Preference store and log file folder, and whether --data-dir named it.
  std::filesystem::path dataDir;
  bool dataDirGiven = false;
  /// Folder with scenes/ and prefabs/ (NN_ASSETS, else the build's assets folder).
  std::filesystem::path assetsDir;
  std::uint64_t seed = 0;
  Reachability network = Reachability::LocalAreaNetwork;
  /// How the simulated ad networks answer (docs/ads-config.md); empty: every format fills.
  std::filesystem::path adsConfig;
  /// The remote-configuration server (NN_REMOTE_CONFIG_URL); empty: none, the defaults stand.
  std::string remoteConfigUrl;
  /// Where analytics events are uploaded (NN_COLLECTOR_URL); empty: they stay in the local record.
  std::string collectorUrl;
  /// Simulated frames per second.
  int fps = 60;
  /// Windowed: stop after this many frames (0: run until the game quits).
  long frames = 0;
  /// Windowed: print frame-time percentiles at the end.
  bool frameStats = false;
  /// Windowed: frames no faster than the display refreshes (--no-frame-cap turns it off).
  bool frameCap = true;
  /// Windowed: start in fullscreen.
  bool fullscreen = false;
  /// The bot plays the levels firstLevel to lastLevel (1..11) instead of the console.
  bool autoplay = false;
  int firstLevel = 1, lastLevel = 11;
};

/// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
/// The process environment.
EnvLookup processEnvironment();

/// Parses the arguments after the program name ("--opt VALUE" or "--opt=VALUE"). On a bad option
/// returns nullopt with `error` naming it. Defaults come from `env` (XDG_DATA_HOME, HOME, NN_ASSETS,
/// NN_REMOTE_CONFIG_URL, NN_COLLECTOR_URL).
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, const EnvLookup& env, std::string& error);

/// The --help text.
std::string usageText();

/// Where the game module joins start-up; unset hooks are skipped.
struct AppHooks {
  /// After the world exists and before the first scene loads (applies --level and the like).
  std::function<void(World&, const AppOptions&)> setup;
  /// Adds the game's console commands.
  std::function<void(Console&, World&)> addCommands;
};
/// The process's hooks; set them before main's run starts.
AppHooks& appHooks();

}  // namespace nn

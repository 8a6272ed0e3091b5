/*
 * Turns an argument list and an environment lookup into one AppOptions, or stops at the first
 * problem with an error text and no result. Server addresses from the environment go in first,
 * then one left-to-right pass over the arguments overwrites them, so a repeated option keeps its
 * last value. Rules that involve several options, and the data and assets folders, wait until that
 * pass is over. The hooks at the end are one shared object that main fills and its run function
 * then reads.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/analytics/http_url.h"
#include "state/game_constants.h"

namespace nn {

namespace {

// As the --level error names them.
const std::string kLevelNumbers =
    "a level number from " + std::to_string(kLowestLevelNumber) + " to " + std::to_string(kHighestLevelNumber);

// Accepts the text only if all of it is one number within min and max. std::from_chars skips no
// spaces and takes no plus sign, so " 12" and "+12" fail, and "60fps" fails because parsing stops
// at the f, short of the end. A number too large for Int comes back as an error code. `out` is
// written only on success, so a failed parse leaves the option's default in place.
template <class Int>
bool parseInt(const std::string& text, Int& out, Int min, Int max) {
  Int v{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

// Unset and empty variables count the same. With XDG_DATA_HOME=data and HOME=/home/u the relative
// path is passed over and the result is /home/u/.local/share/nightnursery. With neither usable the
// caller decides whether that is an error.
std::optional<std::filesystem::path> defaultDataDir(const EnvLookup& env) {
  // Relative XDG paths are to be ignored, as the base-directory convention says.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "nightnursery";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "nightnursery";
  return std::nullopt;
}

// "A-B" or "N", levels 1 to 11, A <= B.
bool parseLevelRange(const std::string& text, int& first, int& last) {
  // The first dash splits the text: "3-7" gives 3 and 7, and "5" gives 5 and 5. "-3" and "3-"
  // leave one side empty and "1-2-3" leaves "2-3" on the right, which parseInt refuses.
  const size_t dash = text.find('-');
  int a = 0, b = 0;
  if (dash == std::string::npos) {
    if (!parseInt(text, a, 1, 11)) return false;
    b = a;
  } else if (!parseInt(text.substr(0, dash), a, 1, 11) || !parseInt(text.substr(dash + 1), b, 1, 11) || a > b) {
    return false;
  }
  // Both ends are stored together once everything has passed, so a refused range never leaves half
  // of itself behind.
  first = a;
  last = b;
  return true;
}

// An http or https address; `from` names where it came from in the error.
bool checkServerUrl(const std::string& from, const std::string& value, std::string& error) {
  std::string why;
  if (parseHttpUrl(value, why)) return true;
  error = from + ": the address " + why;
  return false;
}

}  // namespace

EnvLookup processEnvironment() {
  // The value is copied into a string because the pointer from getenv may not survive a later
  // change of the environment. A variable set to nothing comes back as an empty string, not
  // nullopt, so callers test for both.
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
}

std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, const EnvLookup& env, std::string& error) {
  AppOptions o;
  // The range has defaults of 1 and 11, so the values alone can't tell whether --levels was given;
  // the check after the loop needs this flag.
  bool levelsGiven = false;
  // The environment's addresses stand unless an option names another.
  for (auto [var, field] :
       {std::pair{"NN_REMOTE_CONFIG_URL", &o.remoteConfigUrl}, {"NN_COLLECTOR_URL", &o.collectorUrl}}) {
    auto value = env(var);
    if (!value || value->empty()) continue;
    if (!checkServerUrl(var, *value, error)) return std::nullopt;
    *field = *value;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only names starting with "--" are split, and at the first equals sign, so "--script=a=b.txt"
    // gives the value "a=b.txt". The name is cut back to the bare option for the comparisons below
    // and for error texts.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    auto flag = [&] {
      if (inlineValue) error = name + " takes no value";
      return !inlineValue;
    };
    // Puts the option's value in `value`, either the inline one or the next argument, and steps
    // `i` over the latter so the loop doesn't read it as an option. A next argument starting with
    // "--" counts as a missing value, while a single dash passes: "--seed -1" gets as far as
    // parseInt and its range error. The inline form skips this test, so it can carry a value that
    // starts with "--".
    auto take = [&](const char* what) {
      if (inlineValue) return true;
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = name + " needs " + what;
        return false;
      }
      value = args[++i];
      return true;
    };
    // Returns std::nullopt so that a branch can set the error and leave parseOptions in one
    // statement.
    auto bad = [&](const char* expected) {
      error = name + " expects " + expected + ", got '" + value + "'";
      return std::nullopt;
    };
    if (name == "--headless") {
      if (!flag()) return std::nullopt;
      o.headless = true;
    } else if (name == "--help" || name == "-h") {
      if (!flag()) return std::nullopt;
      o.help = true;
    } else if (name == "--script") {
      if (!take("a FILE")) return std::nullopt;
      // "--script=" gets past take with an empty value, and an empty path would mean standard
      // input.
      if (value.empty()) return bad("a file name");
      o.script = value;
    } else if (name == "--scene") {
      if (!take("a scene NAME")) return std::nullopt;
      if (value.empty()) return bad("a scene name");
      o.scene = value;
      o.sceneGiven = true;
    } else if (name == "--level") {
      int level = 0;
      if (!take("a level number N")) return std::nullopt;
      if (!parseInt(value, level, kLowestLevelNumber, kHighestLevelNumber)) return bad(kLevelNumbers.c_str());
      o.level = level;
    } else if (name == "--data-dir") {
      if (!take("a folder DIR")) return std::nullopt;
      if (value.empty()) return bad("a folder");
      o.dataDir = value;
      o.dataDirGiven = true;
    } else if (name == "--seed") {
      if (!take("a number N")) return std::nullopt;
      // Int is named because the plain 0 and UINT64_MAX have different types and deduction would
      // fail. Being unsigned, it also makes from_chars refuse a minus sign.
      if (!parseInt<std::uint64_t>(value, o.seed, 0, UINT64_MAX)) return bad("a non-negative integer");
    } else if (name == "--network") {
      if (!take("none, carrier or lan")) return std::nullopt;
      if (value == "none")
        o.network = Reachability::NotReachable;
      else if (value == "carrier")
        o.network = Reachability::CarrierData;
      else if (value == "lan")
        o.network = Reachability::LocalAreaNetwork;
      else
        return bad("none, carrier or lan");
    } else if (name == "--ads-config") {
      if (!take("a FILE")) return std::nullopt;
      if (value.empty()) return bad("a file name");
      o.adsConfig = value;
    } else if (name == "--remote-config" || name == "--collector") {
      if (!take("a URL")) return std::nullopt;
      if (!checkServerUrl(name, value, error)) return std::nullopt;
      (name == "--collector" ? o.collectorUrl : o.remoteConfigUrl) = value;
    } else if (name == "--fps") {
      if (!take("a frame rate N")) return std::nullopt;
      if (!parseInt(value, o.fps, 1, 1000)) return bad("frames per second from 1 to 1000");
    } else if (name == "--frames") {
      if (!take("a frame count N")) return std::nullopt;
      // 0 is refused since AppOptions uses it for no limit. The bounds are long to match o.frames,
      // as parseInt deduces one type from all three.
      if (!parseInt(value, o.frames, 1L, 100'000'000L)) return bad("a frame count of 1 or more");
    } else if (name == "--frame-stats") {
      if (!flag()) return std::nullopt;
      o.frameStats = true;
    } else if (name == "--no-frame-cap") {
      if (!flag()) return std::nullopt;
      o.frameCap = false;
    } else if (name == "--fullscreen") {
      if (!flag()) return std::nullopt;
      o.fullscreen = true;
    } else if (name == "--autoplay") {
      if (!flag()) return std::nullopt;
      o.autoplay = true;
    } else if (name == "--levels") {
      if (!take("a level range A-B")) return std::nullopt;
      if (!parseLevelRange(value, o.firstLevel, o.lastLevel))
        return bad("a level range A-B with 1 <= A <= B <= 11 (or one level N)");
      levelsGiven = true;
    } else if (name.rfind("-", 0) == 0) {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    } else {
      error = "unexpected argument '" + name + "' (commands go in the script or on standard input)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that --levels may come before --autoplay.
  if (levelsGiven && !o.autoplay) {
    error = "--levels goes with --autoplay (one level to play by hand: --level N)";
    return std::nullopt;
  }
  if (o.autoplay) {
    // The bot starts its own levels and answers to no commands.
    const char* clash = !o.script.empty() ? "--script" : o.level ? "--level" : o.sceneGiven ? "--scene" : nullptr;
    // With several clashing options only one is named, in the order --script, --level, --scene.
    // main sets the level and scene for the bot itself, but only after this check has passed.
    if (clash) {
      error = std::string("--autoplay plays the levels by itself and takes no ") + clash +
              " (choose levels with --levels A-B)";
      return std::nullopt;
    }
  }
  if (!o.dataDirGiven) {
    auto dir = defaultDataDir(env);
    // --help needs no folder, and for --autoplay main makes a temporary one whenever dataDirGiven
    // is false. That flag therefore stays false when a default is filled in below.
    if (!dir && !o.help && !o.autoplay) {
      error = "no data directory: neither XDG_DATA_HOME nor HOME is set, give --data-dir DIR";
      return std::nullopt;
    }
    if (dir) o.dataDir = *dir;
  }
  auto assets = env("NN_ASSETS");
  o.assetsDir = assets && !assets->empty() ? std::filesystem::path(*assets) : std::filesystem::path(NN_ASSETS_DIR);
  return o;
}

// The defaults and ranges in this text are written by hand, so a change in AppOptions or
// parseOptions has to be repeated here.
std::string usageText() {
  return R"(usage: nightnursery [--headless] [--script FILE] [--scene NAME] [--level N] [--data-dir DIR]
                    [--seed N] [--network none|carrier|lan] [--ads-config FILE] [--fps N]
                    [--remote-config URL] [--collector URL] [--frames N] [--frame-stats]
                    [--fullscreen] [--no-frame-cap]
       nightnursery --autoplay [--levels A-B] [--headless] [--data-dir DIR] [--seed N] [--fps N] ...

  --headless          run without a window; commands come from the script or standard input and
                      each gets one line of JSON on standard output
  --script FILE       read commands from FILE instead of standard input
  --scene NAME        first scene (default: Startup)
  --level N           level number stored in the game state before the first scene starts
  --data-dir DIR      folder of the preference store and the log
                      (default: $XDG_DATA_HOME/nightnursery or ~/.local/share/nightnursery)
  --seed N            seed of every random source, so a run repeats exactly
  --network KIND      reported network reachability: none, carrier or lan (default: lan)
  --ads-config FILE   how the simulated ad networks answer: fills, failures, load times, viewer
                      (JSON, see docs/ads-config.md; default: every format fills after a short load)
  --remote-config URL the remote-configuration server (http or https; default: none, the
                      eight switches keep their built-in values); also NN_REMOTE_CONFIG_URL
  --collector URL     where analytics events are uploaded (http or https; default: none, they
                      stay in the local record); also NN_COLLECTOR_URL
  --fps N             simulated frames per second (default: 60)
  --frames N          windowed: stop after N frames
  --frame-stats       windowed: print the median, 90th and 99th percentile frame times at the end
  --fullscreen        windowed: start in fullscreen (F11 toggles it)
  --no-frame-cap      windowed: draw as fast as possible instead of sleeping to the display's
                      refresh (60 Hz when unknown) when the swap does not wait for it
  --autoplay          the bot plays the levels in order by what the player is shown and prints one
                      JSON line per level, then a summary; exit status 0 only when all completed.
                      Without --data-dir it plays from a fresh temporary data directory
  --levels A-B        with --autoplay: the levels to play (default: 1-11); a --seed other than 0
                      also varies the bot's way through each level (the same seed the same way)
  --help              this text

Environment: NN_ASSETS overrides the folder the scenes are read from; NN_REMOTE_CONFIG_URL and
NN_COLLECTOR_URL give the servers when the options do not.
Exit status: 0 when every command succeeded (with --autoplay: every level completed), 1 otherwise,
2 for bad options.
)";
}

AppHooks& appHooks() {
  // Built on the first call and shared by all later ones, so what main stores through the
  // reference is what run finds.
  static AppHooks hooks;
  return hooks;
}

}  // namespace nn

/*
 * Checks parseOptions by giving it an argument list, an environment lookup and an error string,
 * then reading the returned options or the message. A successful parse yields a value; a refused
 * one yields an empty result and leaves its reason in the error string. The environment comes from
 * maps built in the tests, so results do not depend on the variables of the machine running them.
 * Most tests walk a table of cases, and messages are matched by substring, so a row may hold just
 * the telling part of a longer message.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <map>

namespace nn {
namespace {

// The returned lookup keeps its own copy of the map, so it stays usable after the argument is
// gone. A name absent from the map gives nullopt, which keeps an unset variable distinct from one
// set to an empty string.
EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

// With HOME set, a data folder can be derived, so tests using this lookup fail only for the reason
// they are about.
const EnvLookup kHome = fakeEnv({{"HOME", "/home/ann"}});

TEST(AppOptions, ReadsEveryOption) {
  std::string error;
  // Mixes the two spellings, "--name value" and "--name=value", and includes a scene name with a
  // space. The seed is 2^64 - 1, the largest value a 64-bit unsigned integer holds, so parsing
  // through a signed or narrower type would show up here.
  auto o = parseOptions(
      {"--headless", "--script", "run.txt", "--scene", "Main Menu", "--level=4", "--data-dir", "/tmp/d", "--seed",
       "18446744073709551615", "--network", "carrier", "--fps=30", "--ads-config", "ads.json", "--no-frame-cap"},
      kHome, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->script, "run.txt");
  EXPECT_EQ(o->scene, "Main Menu");
  EXPECT_TRUE(o->sceneGiven);
  EXPECT_EQ(o->level, 4);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->seed, UINT64_MAX);
  EXPECT_EQ(o->network, Reachability::CarrierData);
  EXPECT_EQ(o->fps, 30);
  EXPECT_EQ(o->adsConfig, "ads.json");
  EXPECT_FALSE(o->frameCap);
}

TEST(AppOptions, Defaults) {
  std::string error;
  auto o = parseOptions({}, kHome, error);
  ASSERT_TRUE(o) << error;
  EXPECT_FALSE(o->headless);
  EXPECT_TRUE(o->script.empty());
  EXPECT_EQ(o->scene, "Startup");
  // The scene has a default, so its text alone cannot tell whether the user chose it; sceneGiven
  // carries that difference.
  EXPECT_FALSE(o->sceneGiven);
  // Accepted levels start at 1, so a level that tests false means none was given.
  EXPECT_FALSE(o->level);
  EXPECT_EQ(o->seed, 0u);
  EXPECT_EQ(o->network, Reachability::LocalAreaNetwork);
  EXPECT_EQ(o->fps, 60);
  EXPECT_TRUE(o->adsConfig.empty());
  EXPECT_TRUE(o->frameCap);
  EXPECT_EQ(o->assetsDir, NN_ASSETS_DIR);
}

// An absolute XDG_DATA_HOME wins over HOME and gets "nightnursery" appended: /data becomes
// /data/nightnursery. Otherwise the folder is .local/share/nightnursery under HOME. NN_ASSETS
// replaces the built-in assets folder and is used as it stands, with nothing appended.
TEST(AppOptions, DataAndAssetFoldersFromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string dataDir, assetsDir;
  } cases[] = {
      {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/nightnursery", NN_ASSETS_DIR},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}}, "/data/nightnursery", NN_ASSETS_DIR},
      // A relative XDG_DATA_HOME is ignored.
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}}, "/home/ann/.local/share/nightnursery", NN_ASSETS_DIR},
      {{{"HOME", "/home/ann"}, {"NN_ASSETS", "/opt/assets"}}, "/home/ann/.local/share/nightnursery", "/opt/assets"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto o = parseOptions({}, fakeEnv(c.env), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, c.dataDir);
    EXPECT_EQ(o->assetsDir, c.assetsDir);
  }
  // With neither variable set there is nowhere to derive a data folder from, so even an empty
  // command line is refused, and the message points to the option that solves it. Naming the
  // folder explicitly removes the need for HOME.
  std::string error;
  EXPECT_FALSE(parseOptions({}, fakeEnv({}), error));
  EXPECT_NE(error.find("give --data-dir"), std::string::npos) << error;
  EXPECT_TRUE(parseOptions({"--data-dir", "/d"}, fakeEnv({}), error));
}

// The numeric rows sit just outside the accepted ranges, such as 0 and 1001 for levels 1 to 1000.
// The long seed is ten times 2^64, so it must be refused as an overflow, not wrapped. An option
// that follows "--script" is not swallowed as its file name, and a missing value is reported
// differently from an empty one after "=".
TEST(AppOptions, BadOptionsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"run.txt"}, "unexpected argument 'run.txt'"},
      {{"--script"}, "--script needs a FILE"},
      {{"--script", "--headless"}, "--script needs a FILE"},
      {{"--script="}, "--script expects a file name"},
      {{"--level", "0"}, "--level expects a level number from 1 to 1000, got '0'"},
      {{"--level", "1001"}, "--level expects a level number from 1 to 1000, got '1001'"},
      {{"--level", "two"}, "--level expects a level number"},
      {{"--seed", "-1"}, "--seed expects a non-negative integer, got '-1'"},
      {{"--seed", "184467440737095516160"}, "--seed expects a non-negative integer"},
      {{"--network", "wifi"}, "--network expects none, carrier or lan, got 'wifi'"},
      {{"--ads-config"}, "--ads-config needs a FILE"},
      {{"--ads-config="}, "--ads-config expects a file name"},
      {{"--fps", "0"}, "--fps expects frames per second from 1 to 1000, got '0'"},
      {{"--fps", "60.5"}, "--fps expects frames per second"},
      {{"--headless=yes"}, "--headless takes no value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseOptions(c.args, kHome, error)) << c.args[0];
    EXPECT_NE(error.find(c.error), std::string::npos) << error << "\n  want: " << c.error;
  }
}

TEST(AppOptions, ServerAddressesFromOptionsOrTheEnvironmentAndOnlyHttpOrHttps) {
  std::string error;
  auto o =
      parseOptions({"--remote-config", "http://127.0.0.1:8080/config", "--collector=http://h:9/events"}, kHome, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->remoteConfigUrl, "http://127.0.0.1:8080/config");
  EXPECT_EQ(o->collectorUrl, "http://h:9/events");

  // Both variables are set but just one option is given, which shows that the two addresses are
  // resolved separately: the remote config falls back to the environment while the collector takes
  // the option.
  const EnvLookup env = fakeEnv({{"HOME", "/home/ann"},
                                 {"NN_REMOTE_CONFIG_URL", "http://env/config"},
                                 {"NN_COLLECTOR_URL", "http://env/events"}});
  o = parseOptions({"--collector", "http://option/events"}, env, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->remoteConfigUrl, "http://env/config");
  EXPECT_EQ(o->collectorUrl, "http://option/events") << "the option wins over the environment";
  o = parseOptions({}, kHome, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->remoteConfigUrl.empty());
  EXPECT_TRUE(o->collectorUrl.empty());

  struct Bad {
    std::vector<std::string> args;
    // Each row brings its own lookup because an address can also be bad in the environment; the
    // message must then name the variable instead of an option.
    EnvLookup env;
    std::string error;
  } bad[] = {
      {{"--remote-config", "ftp://h/config"}, kHome, "--remote-config: the address 'ftp://h/config' uses ftp://"},
      {{"--collector", "file:///tmp/x"}, kHome, "--collector: the address"},
      {{"--remote-config", "127.0.0.1:80/config"}, kHome, "is not a web address"},
      {{"--remote-config"}, kHome, "--remote-config needs a URL"},
      {{"--collector="}, kHome, "--collector: the address"},
      {{}, fakeEnv({{"HOME", "/h"}, {"NN_COLLECTOR_URL", "gopher://h/"}}), "NN_COLLECTOR_URL: the address"},
  };
  for (const Bad& c : bad) {
    // Labelled by the expected message, since the last row has no arguments to print.
    EXPECT_FALSE(parseOptions(c.args, c.env, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error << "\n  want: " << c.error;
  }
}

// Without --levels the bot plays 1 to 11; a single number N stands for the range N-N, and both
// ends are inclusive. The options may come in either order.
TEST(AppOptions, AutoplayAndItsLevelRange) {
  struct Good {
    std::vector<std::string> args;
    int first, last;
    // True just for an explicit --data-dir, so a folder derived from HOME does not count as given.
    bool dataDirGiven;
  } good[] = {
      {{"--autoplay"}, 1, 11, false},
      {{"--autoplay", "--levels", "3-7", "--headless"}, 3, 7, false},
      {{"--autoplay", "--levels=5"}, 5, 5, false},
      {{"--levels", "11-11", "--autoplay", "--data-dir", "/d", "--seed", "4"}, 11, 11, true},
  };
  for (const Good& c : good) {
    std::string error;
    auto o = parseOptions(c.args, kHome, error);
    ASSERT_TRUE(o) << c.args[0] << ": " << error;
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->firstLevel, c.first);
    EXPECT_EQ(o->lastLevel, c.last);
    EXPECT_EQ(o->dataDirGiven, c.dataDirGiven);
  }
  // The bot makes its own data directory, so it needs no HOME.
  std::string error;
  EXPECT_TRUE(parseOptions({"--autoplay"}, fakeEnv({}), error)) << error;

  // Besides malformed, reversed or out-of-range ranges, these rows cover combinations that
  // contradict each other: --levels without --autoplay, and --autoplay with an explicit level,
  // script or scene.
  struct Bad {
    std::vector<std::string> args;
    std::string error;
  } bad[] = {
      {{"--autoplay", "--levels", "0-3"}, "--levels expects a level range A-B with 1 <= A <= B <= 11"},
      {{"--autoplay", "--levels", "3-12"}, "got '3-12'"},
      {{"--autoplay", "--levels", "7-3"}, "got '7-3'"},
      {{"--autoplay", "--levels", "2-"}, "got '2-'"},
      {{"--autoplay", "--levels", "one-two"}, "got 'one-two'"},
      {{"--autoplay", "--levels"}, "--levels needs a level range A-B"},
      {{"--levels", "1-3"}, "--levels goes with --autoplay"},
      {{"--autoplay", "--level", "3"}, "--autoplay plays the levels by itself and takes no --level"},
      {{"--autoplay", "--script", "run.txt"}, "takes no --script"},
      {{"--autoplay", "--scene", "MainMenu"}, "takes no --scene"},
      {{"--autoplay=yes"}, "--autoplay takes no value"},
  };
  for (const Bad& c : bad) {
    // Most rows start with --autoplay, so the last argument tells them apart better than the
    // first.
    EXPECT_FALSE(parseOptions(c.args, kHome, error)) << c.args.back();
    EXPECT_NE(error.find(c.error), std::string::npos) << error << "\n  want: " << c.error;
  }
}

TEST(AppOptions, UsageNamesEveryOption) {
  // The list below is written by hand, so a new option is checked here only once it is added.
  std::string text = usageText();
  for (const char* option :
       {"--headless", "--script", "--scene", "--level", "--data-dir", "--seed", "--network", "--ads-config", "--fps",
        "--help", "--autoplay", "--levels", "--remote-config", "--collector", "--no-frame-cap"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace nn

/*
 * Tests the static game state, its JSON view, writes to it by field name, and the parser for the
 * store address. The state is shared by the whole process, so a copy is taken before the first
 * test runs, and the tests that write to it reset it afterwards. State checks compare the full
 * JSON object, which also exposes a change to a field the test did not mean to touch. The store
 * address depends on an environment variable, so other values of it are tried in child processes
 * running this same program.
 */
#include "state/game_constants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "state/game_state_json.h"

namespace nn {
namespace {

using nlohmann::json;

// The state as the process starts, taken before any test can touch it.
json& stateAtStart() {
  // Built on first call, so it does not depend on the order in which static objects are
  // initialised. It holds JSON null until the environment below fills it.
  static json state;
  return state;
}
class CaptureStartState : public ::testing::Environment {
 public:
  void SetUp() override { stateAtStart() = gameStateJson(); }
};
// Registration has to happen before the tests start, hence the namespace-scope initialiser.
// GoogleTest owns the object and deletes it, so nothing here may.
[[maybe_unused]] auto* const kCapture = ::testing::AddGlobalTestEnvironment(new CaptureStartState);

json expectedInitialState() {
  // Read from the live setting, so the expected links also hold in a run where the store variable
  // is set.
  const std::string store = GameConstants::storeHost();
  return {
      {"activeLevel", 1},
      {"activeScene", 1},
      {"rateUsCount", 0},
      {"activeDemon", 0},
      {"unlockedLevels", "unlockedLevels"},
      {"rateUs", "rateUs"},
      {"privacy", "privacy"},
      {"packageName", "com.qorvel.nightnursery"},
      {"rateUsLink", store + "/store/apps/details?id=com.qorvel.nightnursery"},
      {"moreAppsLink", store + "/store/apps/developer?id=Qorvel+Games"},
      {"isLevelComplete", false},
      {"firstObjectiveCleared", false},
      {"secondObjectiveCleared", false},
      {"isDemonActive", false},
      {"policyPanelOn", false},
      {"firstTimeCheck", false},
      {"enableAds", true},
      {"noInternetCheck", true},
      {"showAdOnPause", true},
      {"showAdBeforeGP", true},
      {"showAdOnLevelComplete", true},
      {"showAdOnLevelFail", true},
      {"enableBanner1", true},
      {"enableBanner2", true},
  };
}

TEST(GameConstants, StartsWithTheInitialValuesAndResetRestoresThem) {
  // Uses the early copy instead of the current state, so tests that ran before this one cannot
  // affect the result.
  EXPECT_EQ(stateAtStart(), expectedInitialState());

  GameConstants::activeLevel = 12;
  GameConstants::activeScene = 2;
  GameConstants::rateUsCount = 5;
  GameConstants::activeDemon = 3;
  // These six flags start false and the eight below start true, so each assignment moves a flag
  // away from its initial value.
  for (auto* flag :
       {&GameConstants::isLevelComplete, &GameConstants::firstObjectiveCleared, &GameConstants::secondObjectiveCleared,
        &GameConstants::isDemonActive, &GameConstants::policyPanelOn, &GameConstants::firstTimeCheck})
    *flag = true;
  for (auto* flag : {&GameConstants::enableAds, &GameConstants::noInternetCheck, &GameConstants::showAdOnPause,
                     &GameConstants::showAdBeforeGP, &GameConstants::showAdOnLevelComplete,
                     &GameConstants::showAdOnLevelFail, &GameConstants::enableBanner1, &GameConstants::enableBanner2})
    *flag = false;
  // Without a visible difference here, the check after the reset would pass even if the reset did
  // nothing.
  ASSERT_NE(gameStateJson(), expectedInitialState());
  GameConstants::resetForTests();
  EXPECT_EQ(gameStateJson(), expectedInitialState());
}

TEST(GameConstants, StoreLinksUseTheDefaultStoreWhenNotConfigured) {
  if (std::getenv(kStoreHostVariable)) GTEST_SKIP() << kStoreHostVariable << " is set for this run";
  EXPECT_EQ(GameConstants::storeHost(), kDefaultStoreHost);
  EXPECT_TRUE(GameConstants::storeSettingError().empty());
  EXPECT_EQ(GameConstants::rateUsLink, "https://play.google.com/store/apps/details?id=com.qorvel.nightnursery");
  EXPECT_EQ(GameConstants::moreAppsLink, "https://play.google.com/store/apps/developer?id=Qorvel+Games");
}

// The setting is read once per process, so each case runs this program again with it set; the
// child runs only this test and checks what it was told to expect.
TEST(GameConstants, StoreLinksFollowTheStoreSettingOfTheProcess) {
  // Only the child has this variable. Returning from this branch keeps the child from starting
  // children of its own.
  if (const char* expect = std::getenv("NN_TEST_EXPECT_STORE")) {
    EXPECT_EQ(GameConstants::storeHost(), expect);
    EXPECT_EQ(GameConstants::rateUsLink, std::string(expect) + "/store/apps/details?id=com.qorvel.nightnursery");
    EXPECT_EQ(GameConstants::moreAppsLink, std::string(expect) + "/store/apps/developer?id=Qorvel+Games");
    // Only the presence of the variable counts; its value is not read.
    const bool rejected = std::getenv("NN_TEST_EXPECT_REJECTED") != nullptr;
    EXPECT_EQ(GameConstants::storeSettingError().empty(), !rejected) << GameConstants::storeSettingError();
    return;
  }
  struct Case {
    const char* setting;
    std::string expect;
    bool rejected;
  };
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The first setting is accepted and loses its trailing slash. The second has a path, so it is
  // refused and the default host stays in use with an error recorded.
  for (const Case& c : {Case{"https://shop.example.org/", "https://shop.example.org", false},
                        Case{"https://shop.example.org/store", std::string(kDefaultStoreHost), true}}) {
    // Assignments in front of a shell command apply to that child alone. The single quotes keep
    // the values literal, so a setting must not contain one. The filter must match this test's
    // name exactly: with no match the child runs nothing and can still exit with 0.
    const std::string command =
        std::string(kStoreHostVariable) + "='" + c.setting + "' " + (c.rejected ? "NN_TEST_EXPECT_REJECTED=1 " : "") +
        "NN_TEST_EXPECT_STORE='" + c.expect + "' '" + self +
        "' --gtest_filter=" + "GameConstants.StoreLinksFollowTheStoreSettingOfTheProcess >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << c.setting;
  }
}

TEST(GameConstants, StoreSettingAcceptsSchemeAndHostOnly) {
  struct Good {
    const char* text;
    const char* host;
  };
  // The scheme is lowered while the host keeps its case, one trailing slash is dropped, and a port
  // is kept.
  for (const Good& c :
       {Good{"https://store.example.org", "https://store.example.org"},
        Good{"https://store.example.org/", "https://store.example.org"},
        Good{"HTTPS://Apps.Example.org", "https://Apps.Example.org"},
        Good{"http://localhost:8080", "http://localhost:8080"}, Good{"https://a-b.c9", "https://a-b.c9"}}) {
    std::string error;
    auto host = parseStoreHost(c.text, error);
    ASSERT_TRUE(host) << c.text << ": " << error;
    EXPECT_EQ(*host, c.host);
  }
  // Ports 0 and 65536 lie just outside the valid 1 to 65535.
  for (const char* bad :
       {"store.example.org", "ftp://store.example.org", "https://", "https:///", "https://a/b", "https://a/store/apps",
        "https://a?id=x", "https://a#x", "https://user@a", "https://a..b", "https://.a", "https://a-",
        "https://a:", "https://a:0", "https://a:65536", "https://a:8x", "https://a b", " https://a"}) {
    std::string error;
    EXPECT_FALSE(parseStoreHost(bad, error)) << bad;
    EXPECT_NE(error.find(std::string("'") + bad + "'"), std::string::npos) << error;
  }
}

class GameStateFields : public ::testing::Test {
 protected:
  // Runs even after a failed assertion, so changed values do not reach the next test.
  void TearDown() override { GameConstants::resetForTests(); }
};

TEST_F(GameStateFields, EveryWritableFieldRoundTripsByName) {
  json changed = gameStateJson();
  for (auto& [name, value] : changed.items()) {
    if (value.is_boolean()) value = !value.get<bool>();
    // No integer maps to itself here: 1 becomes 4 and 0 becomes -3, so a write that is ignored
    // shows up in the comparison.
    if (value.is_number_integer()) value = value.get<int>() * 7 - 3;
  }
  changed["activeLevel"] = kHighestLevelNumber;  // not clamped to the eleven levels
  // The formula would give -3, outside the 0 to 1 this field takes.
  changed["rateUsCount"] = 1;
  for (const auto& [name, value] : changed.items()) {
    // The string fields are read-only, but they stay in the final comparison.
    if (value.is_string()) continue;
    std::string error;
    EXPECT_TRUE(setGameStateField(name, value, error)) << name << ": " << error;
  }
  EXPECT_EQ(gameStateJson(), changed);
  // Reads the statics directly, to show that the writes reached the game's own variables.
  EXPECT_EQ(GameConstants::activeLevel, kHighestLevelNumber);
  EXPECT_FALSE(GameConstants::enableAds);
  EXPECT_TRUE(GameConstants::isDemonActive);
}

TEST_F(GameStateFields, BadWritesNameTheFieldAndChangeNothing) {
  struct Case {
    const char* field;
    json value;
    const char* says;
  };
  // 2147483648 does not fit a 32-bit int and fails as out of range, while 2147483647 fits and is
  // stopped by the field's own limits. 0 and 1001 sit one step outside 1 to 1000.
  const Case cases[] = {
      {"activeLevl", 3, "no field 'activeLevl'"},
      {"ActiveLevel", 3, "no field 'ActiveLevel'"},
      {"activeLevel", "3", "expected integer"},
      {"activeLevel", 2.5, "expected integer"},
      {"activeLevel", true, "expected integer"},
      {"activeLevel", 2147483648LL, "out of range"},
      // Where arithmetic follows, the values the game can step from without wrapping round.
      {"activeLevel", 2147483647, "takes 1 to 1000 (the level numbers), got 2147483647"},
      {"activeLevel", -2147483647LL - 1, "takes 1 to 1000"},
      {"activeLevel", 0, "takes 1 to 1000"},
      {"activeLevel", 1001, "takes 1 to 1000"},
      {"rateUsCount", 2147483647, "takes 0 to 1"},
      {"rateUsCount", -1, "takes 0 to 1"},
      {"enableAds", 0, "expected bool"},
      {"enableAds", "false", "expected bool"},
      {"rateUsLink", "https://elsewhere.example", "cannot be written"},
      {"unlockedLevels", "x", "cannot be written"},
  };
  const json before = gameStateJson();
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(setGameStateField(c.field, c.value, error)) << c.field;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  EXPECT_EQ(gameStateJson(), before);
  std::string error;
  setGameStateField("nope", 1, error);
  EXPECT_NE(error.find("activeLevel"), std::string::npos) << "the error lists the fields: " << error;
}

}  // namespace
}  // namespace nn

/*
 * Checks how on/off switches travel from a server's JSON into the static fields of GameConstants.
 * Each fetching test gets a configuration that has taken the defaults, fetched a chosen body from
 * a local HTTP server and activated it, in that order, and then copies it into the fields. The
 * fields are shared by the whole program, so the fixture resets them before and after each test.
 */
#include "state/remote_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "state/game_constants.h"
#include "support/http_test_server.h"

namespace nn {
namespace {

using namespace std::chrono_literals;

// Positions follow the key order listed in the first test, and the expected vectors below rely on
// it: 0 is enableAds, 7 is enableBanner2.
std::vector<bool> switches() {
  return {GameConstants::enableAds,      GameConstants::noInternetCheck,       GameConstants::showAdOnPause,
          GameConstants::showAdBeforeGP, GameConstants::showAdOnLevelComplete, GameConstants::showAdOnLevelFail,
          GameConstants::enableBanner1,  GameConstants::enableBanner2};
}

class RemoteSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameConstants::resetForTests();
    log_.setEcho(false);
  }
  void TearDown() override { GameConstants::resetForTests(); }

  // A configuration with the switches' defaults, after one fetch from a server answering `body`.
  std::unique_ptr<RemoteConfig> fetchedFrom(const std::string& body) {
    // The server lives only until this function returns, so the configuration handed back can be
    // read but not fetched again.
    testing::TestHttpServer server(testing::answering(200, body));
    RemoteConfigDef def;
    def.url = server.url("/config");
    def.log = &log_;
    auto config = std::make_unique<RemoteConfig>(def);
    EXPECT_TRUE(config->setDefaults(remoteSwitchDefaults()).isCompleted());
    Task<void> fetch = config->fetch(0ms);
    // The fetch runs asynchronously, and activating before it has finished would leave only the
    // defaults to copy.
    EXPECT_TRUE(fetch.waitFor(10s));
    config->activate();
    return config;
  }

  // Configurations hold a pointer to this log; they are locals of the test bodies and so are gone
  // before the fixture is.
  Log log_;
};

TEST_F(RemoteSwitchesTest, TheEightKeysAreTheFieldNamesInTheirRegistrationOrderAllDefaultingToTrue) {
  const std::vector<std::string> order = {"enableAds",      "noInternetCheck",       "showAdOnPause",
                                          "showAdBeforeGP", "showAdOnLevelComplete", "showAdOnLevelFail",
                                          "enableBanner1",  "enableBanner2"};
  const ConfigDefaults defaults = remoteSwitchDefaults();
  ASSERT_EQ(defaults.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(remoteSwitches()[i].key, order[i]);
    EXPECT_EQ(defaults[i].first, order[i]);
    EXPECT_EQ(defaults[i].second, true);
  }
}

TEST_F(RemoteSwitchesTest, ServerValuesAreCopiedAndKeysItLeavesOutKeepTheirDefault) {
  auto config = fetchedFrom(R"({"enableAds": false, "enableBanner2": "false", "showAdOnLevelFail": 0,
                                "showAdOnPause": true, "unrelated": false})");
  copyRemoteSwitches(*config);
  // False stand positions 0, 5 and 7: the boolean false, the number 0 and the text "false" all
  // switch off. The unknown key changes nothing.
  EXPECT_EQ(switches(), (std::vector<bool>{false, true, true, true, true, false, true, false}));
}

TEST_F(RemoteSwitchesTest, ValuesThatAreNotBooleansLeaveTheSwitchesTrueWithAWarningEach) {
  GameConstants::enableBanner1 = false;  // the copy writes every switch, not only the changed ones
  auto config = fetchedFrom(R"({"enableAds": "no", "noInternetCheck": [], "enableBanner1": 7})");
  copyRemoteSwitches(*config);
  EXPECT_EQ(switches(), std::vector<bool>(8, true));
  std::size_t warnings = 0;
  for (const LogLine& line : log_.lines()) warnings += line.level == LogLevel::warning;
  // One warning each for "no", [] and 7. The count covers the whole log, so the five keys missing
  // from the body must not warn.
  EXPECT_EQ(warnings, 3u);
}

}  // namespace
}  // namespace nn

// The connectivity check on a small fixture scene, driven through the console: when it checks,
// what it shows for each reachability and remote switch, how it outlives scene loads and a
// paused game, and what the popup's retry does online and offline.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "connectivity/connectivity_types.h"
#include "connectivity/host_bridge.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "state/game_constants.h"
#include "support/fixture_world.h"

namespace nn {
namespace {

namespace fs = std::filesystem;

// Runs the connectivity check in a fixture world and steers it with console commands: set the
// network, load the scene, let game time pass, then look at the popup. A recording bridge stands
// in for the process's own, so a request to open the settings is counted. The bridge and the game
// constants are process-wide: SetUp prepares them for each test and TearDown resets them. Times in
// the tests add up from start(), with checks expected every 3 seconds.
class InternetCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerConnectivityTypes();
    GameConstants::resetForTests();
    auto bridge = std::make_unique<RecordingHostBridge>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It is
    // good until another bridge is installed.
    recorder = bridge.get();
    setHostBridge(std::move(bridge));
    dir = test::freshDataDir("connectivity");
  }
  void TearDown() override {
    // The console goes first because it was built on a reference to the world.
    console.reset();
    world.reset();
    setHostBridge(nullptr);
    GameConstants::resetForTests();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// A fresh world with the reachability `network` and the check's scene loaded.
  void start(const std::string& network) {
    console.reset();
    world.reset();
    world = std::make_unique<EngineWorld>(test::fixtureWorldDef(dir));
    console = std::make_unique<Console>(*world, ConsoleOptions{60});
    ok("network " + network);
    ok("load connectivity_check");
  }
  // A reply without an "ok" field counts as a failure. The expectation is not fatal, so the test
  // goes on and still gets the reply.
  json ok(const std::string& line) {
    json reply = console->execute(line);
    EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
    return reply;
  }
  void wait(double seconds) { ok("wait " + std::to_string(seconds)); }
  // The popup must exist even while hidden, so a missing object fails the test instead of passing
  // as "not shown".
  bool popupShown() {
    GameObject* popup = world->find("Check/Popup");
    EXPECT_NE(popup, nullptr);
    return popup && popup->activeInHierarchy();
  }

  fs::path dir;
  RecordingHostBridge* recorder = nullptr;
  std::unique_ptr<World> world;
  std::unique_ptr<Console> console;
};

TEST_F(InternetCheckTest, FirstCheckComesOneIntervalAfterStartAndShowsThePopupOnlyOfflineWithTheSwitch) {
  struct Case {
    const char* network;
    bool noInternetCheck;
    bool shown;
  };
  for (Case c :
       {Case{"none", true, true}, Case{"none", false, false}, Case{"carrier", true, false}, Case{"lan", true, false}}) {
    SCOPED_TRACE(std::string(c.network) + (c.noInternetCheck ? " with the switch" : " without the switch"));
    GameConstants::noInternetCheck = c.noInternetCheck;
    start(c.network);
    // 2.9 and then 0.2 seconds bracket the first check at 3. The further 6 seconds reach 9.1, past
    // the checks at 6 and 9.
    wait(2.9);
    EXPECT_FALSE(popupShown()) << "no check before the first interval";
    wait(0.2);
    EXPECT_EQ(popupShown(), c.shown);
    wait(6);
    EXPECT_EQ(popupShown(), c.shown) << "every later check agrees";
  }
  // One recorder serves all four worlds, so this is the total over every case.
  EXPECT_EQ(recorder->wifiSettingsRequests(), 0) << "a check never opens the settings";
}

TEST_F(InternetCheckTest, KeepsCheckingAcrossSceneLoadsAndRereadsTheInterval) {
  start("none");
  wait(3.1);
  ASSERT_TRUE(popupShown());
  ok("load connectivity_next");
  EXPECT_EQ(world->activeScene(), "connectivity_next");
  EXPECT_EQ(world->find("Check")->scene(), kKeptScene);
  EXPECT_TRUE(popupShown());
  ok("network lan");
  wait(3);
  EXPECT_FALSE(popupShown()) << "the network came back: hidden at the next check";

  // The wait under way keeps its length; the one after it is the new interval.
  ok("set Check internetCheck.checkInterval 1");
  ok("network none");
  wait(1.5);
  EXPECT_FALSE(popupShown());
  wait(1.6);
  EXPECT_TRUE(popupShown());
  ok("network lan");
  wait(1.05);
  EXPECT_FALSE(popupShown());
}

TEST_F(InternetCheckTest, NoCheckRunsWhileTheGameIsPaused) {
  start("none");
  wait(3.1);
  ASSERT_TRUE(popupShown());
  ok("network lan");
  world->clock().setTimeScale(0);
  wait(10);
  EXPECT_TRUE(popupShown()) << "the popup keeps its last state";
  world->clock().setTimeScale(1);
  // The paused wait used up none of the interval: from 3.1, these 3 seconds reach 6.1, just past
  // the check due at 6.
  wait(3);
  EXPECT_FALSE(popupShown());
}

TEST_F(InternetCheckTest, RetryHidesThePopupWhenOnlineAndOpensTheSettingsWhenNot) {
  for (const char* network : {"lan", "carrier"}) {
    SCOPED_TRACE(network);
    start("none");
    wait(3.1);
    ASSERT_TRUE(popupShown());
    ok(std::string("network ") + network);
    // No time is waited between the network change and the click, so it is the retry that hides
    // the popup, not a later check.
    ok("click Check/Popup/Retry");
    EXPECT_FALSE(popupShown()) << "hidden at once";
    EXPECT_EQ(recorder->wifiSettingsRequests(), 0);
  }

  start("none");
  wait(3.1);
  ok("click Check/Popup/Retry");
  EXPECT_EQ(recorder->wifiSettingsRequests(), 1);
  EXPECT_TRUE(popupShown()) << "the popup waits for a check that finds the network";
  ok("network carrier");
  wait(3);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(recorder->wifiSettingsRequests(), 1);
}

}  // namespace
}  // namespace nn

#pragma once
// A world on the game's real assets, driven through the automation console the way a player or a
// QA script plays: load "GamePlay" for a level, teleport to things, aim, press the action button,
// let time pass, and read back texts, panels, preferences and analytics events.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager_state.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "game/console/console_commands.h"
#include "game/level/game_setup.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"
#include "support/fixture_world.h"

namespace nn::gameplaytest {

namespace fs = std::filesystem;

/// "<color=grey>" + list + "</color>" + line break + next: the objective list after one more
/// objective, as the HUD shows it.
inline std::string then(const std::string& list, const std::string& next) {
  return "<color=grey>" + list + "</color>\n" + next;
}

class GamePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameTypes();
    resetShared();
    dir = test::freshDataDir("gameplay");
    WorldDef def;  // the game's own assets folder
    def.dataDir = dir;
    def.logToStderr = false;
    world = std::make_unique<EngineWorld>(def);
    startGame(*world, std::nullopt, dir);
    console = std::make_unique<Console>(*world, ConsoleOptions{60});
    addGameCommands(*console);
  }
  void TearDown() override {
    console.reset();
    world.reset();
    resetShared();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void resetShared() {
    GameConstants::resetForTests();
    AdsManagerState::resetForTests();
    installAnalyticsService(nullptr);
    setGameWorld(nullptr);
  }

  /// Loads "GamePlay" the way the level selection does (level number first) and runs the frame
  /// in which the level sets itself up.
  void startLevel(int level) {
    GameConstants::activeLevel = level;
    ok("load GamePlay");
    ok("step");
  }

  /// Runs a console line that must succeed and returns its reply.
  json ok(const std::string& line) {
    json reply = console->execute(line);
    EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
    return reply;
  }
  void press() { ok("press Fire1"); }
  void wait(double seconds) { ok("wait " + std::to_string(seconds)); }

  /// Stands the player `dist` units from `path` and aims at it; the spot must be on the floor,
  /// where a player walking there would stand (not on a piece of furniture).
  void goTo(const std::string& path, double dist = 1.5) {
    json reply = ok("teleport " + path + " " + std::to_string(dist));
    ASSERT_TRUE(reply.contains("position")) << reply.dump();
    EXPECT_NEAR(reply["position"][1].get<double>(), 0.0, 0.02) << "teleport " << path << " stood on furniture";
  }

  std::string objectives() { return ok("get @GamePlayManager.objText")["text"]; }
  bool shown(const std::string& path) { return ok("get " + path)["activeInHierarchy"]; }
  Vec3 positionOf(const std::string& path) {
    json p = ok("get " + path)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  std::string parentOf(const std::string& path) {
    json p = ok("get " + path)["parent"];
    return p.is_null() ? "" : p.get<std::string>();
  }
  json field(const std::string& path, const std::string& typeField) {
    return ok("field " + path + " " + typeField)["value"];
  }
  std::vector<std::string> events() { return ok("events")["events"]; }
  json prefs() { return ok("prefs")["prefs"]; }

  /// Error and warning lines of the debug log so far (from line `from` on).
  std::vector<std::string> problems(size_t from = 0) {
    std::vector<std::string> out;
    for (const LogLine& line : world->log().lines(from))
      if (line.level == LogLevel::error || line.level == LogLevel::warning) out.push_back(line.text);
    return out;
  }

  /// Taps the middle of the button at `path` with the pointer, as a finger would: it must lie on
  /// the 1280 x 720 screen and be the topmost control there.
  void tap(const std::string& path) {
    GameObject* button = world->find(path);
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->activeInHierarchy()) << path;
    Rect r = rectOf(*button);
    EXPECT_GE(r.xMin(), 0) << path;
    EXPECT_GE(r.yMin(), 0) << path;
    EXPECT_LE(r.xMax(), 1280) << path;
    EXPECT_LE(r.yMax(), 720) << path;
    std::vector<Button*> under = world->ui().hitTest(r.center());
    ASSERT_FALSE(under.empty()) << path << " is covered";
    EXPECT_EQ(&under.front()->object(), button) << path << " is covered by " << under.front()->object().path();
    world->ui().queuePointer(r.center(), true);
    ok("step");
    world->ui().queuePointer(r.center(), false);
    ok("step");
  }

  fs::path dir;
  std::unique_ptr<World> world;
  std::unique_ptr<Console> console;
};

}  // namespace nn::gameplaytest

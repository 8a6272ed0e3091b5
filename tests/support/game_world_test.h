#pragma once
// A quiet world on the test fixtures for the game's component tests: a fresh data folder, the
// chosen game types registered and the shared game state reset around every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "state/game_constants.h"
#include "support/fixture_world.h"

namespace nn::test {

// Helpers are public so that table rows (plain functions) can drive the world and read it.
class GameWorldTest : public ::testing::Test {
 public:
  /// `registerTypes` runs before the world is made; `prefix` keeps the suites' data folders apart.
  GameWorldTest(const std::string& prefix, void (*registerTypes)())
      : dir((registerTypes(), GameConstants::resetForTests(), freshDataDir(prefix))), world(fixtureWorldDef(dir)) {}
  ~GameWorldTest() override {
    GameConstants::resetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// Loads a fixture scene and runs the frame that swaps it in and the one that starts it.
  void load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(world.loadScene(scene, &error)) << error;
    world.frame(0);
    world.frame(0);
    ASSERT_EQ(world.activeScene(), scene);
  }
  /// `n` frames of `seconds` each (one physics step by default).
  void frames(int n, double seconds = 0.02) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  /// The object at `path`; throws when the fixture has none.
  GameObject& obj(const std::string& path) {
    GameObject* o = world.find(path);
    if (!o) throw std::runtime_error("fixture has no object " + path);
    return *o;
  }
  /// Log lines of `level` so far that contain `part`.
  std::vector<std::string> lines(LogLevel level, const std::string& part = "") { return logLines(world, level, part); }
  /// Error lines logged so far that contain `part`.
  std::vector<std::string> errors(const std::string& part = "") { return lines(LogLevel::error, part); }

  std::filesystem::path dir;
  EngineWorld world;
};

}  // namespace nn::test

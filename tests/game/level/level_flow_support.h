#pragma once
// A world for the level flow tests: the game's types, the shared state reset, analytics in
// memory, and "GamePlay" (optionally "MainMenu") served by the fixture scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager_state.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"
#include "game/guidance/follow_arrow.h"
#include "game/level/game_play_manager.h"
#include "game/level/game_setup.h"
#include "game/level/level_manager.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"
#include "support/fixture_world.h"

namespace nn::flowtest {

namespace fs = std::filesystem;

/// The fixture scenes under the names the game loads.
class AliasSceneSource final : public SceneSource {
 public:
  AliasSceneSource(std::map<std::string, std::string> aliases)
      : inner_(makeJsonSceneSource(NN_FIXTURES_DIR)), aliases_(std::move(aliases)) {}
  bool exists(const std::string& name) const override { return inner_->exists(real(name)); }
  bool instantiate(World& world, const std::string& name, SceneId scene, std::string& error) override {
    return inner_->instantiate(world, real(name), scene, error);
  }

 private:
  std::string real(const std::string& name) const {
    auto it = aliases_.find(name);
    return it == aliases_.end() ? name : it->second;
  }
  std::unique_ptr<SceneSource> inner_;
  std::map<std::string, std::string> aliases_;
};

/// Resets the process-wide state the level flow reads, before and after each world.
struct StateReset {
  StateReset() { reset(); }
  ~StateReset() { reset(); }
  static void reset() {
    GameConstants::resetForTests();
    AdsManagerState::resetForTests();
    installAnalyticsService(nullptr);
    setGameWorld(nullptr);
  }
};

class FlowWorld {
 public:
  /// A world on `dataDir` whose "GamePlay" is `gameplayScene`; "MainMenu" exists only when
  /// `menuScene` is given.
  FlowWorld(const fs::path& dataDir, const std::string& gameplayScene = "game_flow_house",
            const std::string& menuScene = "")
      : world((registerGameTypes(), test::fixtureWorldDef(dataDir))) {
    std::map<std::string, std::string> aliases{{"GamePlay", gameplayScene}};
    if (!menuScene.empty()) aliases["MainMenu"] = menuScene;
    world.setSceneSource(std::make_unique<AliasSceneSource>(std::move(aliases)));
    setGameWorld(&world);
  }
  ~FlowWorld() { setGameWorld(nullptr); }

  /// Loads "GamePlay" for `level` and runs the frame that swaps it in and the one that starts it.
  void startLevel(int level) {
    GameConstants::activeLevel = level;
    std::string error;
    ASSERT_TRUE(world.loadScene("GamePlay", &error)) << error;
    world.frame(0);
    world.frame(0);
  }
  /// Runs frames of 1/50 s for `seconds` of real time.
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 50 + 0.5); i < n; ++i) world.frame(0.02);
  }
  GameObject& obj(const std::string& path) const {
    GameObject* o = world.find(path);
    if (!o) throw std::runtime_error("the scene has no object " + path);
    return *o;
  }
  bool active(const std::string& path) const { return obj(path).activeInHierarchy(); }
  GamePlayManager& flow() const {
    auto* f = world.findComponent<GamePlayManager>();
    if (!f) throw std::runtime_error("the scene has no GamePlayManager");
    return *f;
  }
  LevelManager& setup() const { return *flow().lm; }
  const std::string& hud() const { return flow().objText->text; }
  /// The object the guidance arrow points at, or null.
  GameObject* arrowTarget() const { return flow().mainCam->getComponent<FollowArrow>()->target.get(); }
  /// Presses the button at `path` as a player does and runs the frame that delivers it.
  void click(const std::string& path) {
    std::string error;
    ASSERT_TRUE(world.ui().click(obj(path), error)) << path << ": " << error;
    world.frame(0.02);
  }
  /// Lines of `level` logged so far that contain `part`.
  std::vector<std::string> lines(LogLevel level, const std::string& part = "") const {
    return test::logLines(world, level, part);
  }

  mutable EngineWorld world;
};

/// Analytics events sent so far.
inline std::vector<std::string> events() { return analyticsService().events(); }
/// How many times `name` was sent.
inline long eventCount(const std::string& name) {
  auto all = events();
  return std::count(all.begin(), all.end(), name);
}

/// A test with a fresh data folder and the shared state reset around it.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest() : dir(test::freshDataDir("flow")) {}
  ~FlowTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  StateReset reset;
  fs::path dir;
};

}  // namespace nn::flowtest

#pragma once
// The real game on its own assets for the benchmarks: types registered, the shared state reset,
// a fresh data folder, and the process-wide services let go before the world goes.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ads/ads_manager_state.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "game/level/game_setup.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"

namespace nn::bench {

class GameBenchWorld {
 public:
  /// A world on the source tree's assets with `level` selected, before any scene.
  explicit GameBenchWorld(int level) {
    registerGameTypes();
    resetShared();
    dir_ = std::filesystem::temp_directory_path() / ("nn-game-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    WorldDef def;
    def.assetsDir = NN_ASSETS_DIR;
    def.dataDir = dir_;
    def.logToStderr = false;
    world_ = std::make_unique<EngineWorld>(def);
    startGame(*world_, level, dir_);
  }
  ~GameBenchWorld() {
    resetShared();  // the services point into the world
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  GameBenchWorld(const GameBenchWorld&) = delete;
  GameBenchWorld& operator=(const GameBenchWorld&) = delete;

  World& world() { return *world_; }

  /// Frames of 1/60 s until `scene` is active; false (with `error`) when the load fails or never lands.
  bool loadAndWait(const std::string& scene, std::string& error, int* frames = nullptr) {
    if (!world_->loadScene(scene, &error)) return false;
    for (int i = 1; i <= 600; ++i) {
      world_->frame(1.0 / 60);
      if (world_->activeScene() == scene) {
        if (frames) *frames = i;
        return true;
      }
    }
    error = "scene '" + scene + "' did not become active within 600 frames";
    return false;
  }

 private:
  static void resetShared() {
    setGameWorld(nullptr);
    installAnalyticsService(nullptr);
    GameConstants::resetForTests();
    AdsManagerState::resetForTests();
  }

  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
};

}  // namespace nn::bench

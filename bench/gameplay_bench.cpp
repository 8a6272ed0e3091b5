// The real gameplay scene: loading it, an idle frame with the player standing still, the aim ray
// of the player's hand in the house, and one physics step of the settled level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/gameplay_world.h"
#include "engine/media/camera.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene_loader.h"
#include "game/interaction/layers.h"
#include "game/interaction/simple_grab_system.h"

namespace {

using nn::bench::GameBenchWorld;
constexpr int kLevel = 3;
constexpr double kFrame = 1.0 / 60;

// From the menu into level 3, the way the level selection does it, until the scene is active.
// cold:1 parses the scene and its prefabs again each time, as on the first load after start.
void BM_GamePlayLoad(benchmark::State& state) {
  GameBenchWorld game(kLevel);
  nn::World& world = game.world();
  std::string error;
  double startFrameSeconds = 0;
  int frames = 0;
  for (auto _ : state) {
    if (!game.loadAndWait("GamePlay", error, &frames)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.PauseTiming();
    // The frame after activation starts the components and sets the level up.
    const auto t = std::chrono::steady_clock::now();
    world.frame(kFrame);
    startFrameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    if (!game.loadAndWait("MainMenu", error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    if (state.range(0)) world.setSceneSource(nn::makeJsonSceneSource(NN_ASSETS_DIR));
    state.ResumeTiming();
  }
  size_t objects = 0;
  state.counters["frames_to_active"] = frames;
  state.counters["start_frame_ms"] =
      startFrameSeconds * 1000 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  if (game.loadAndWait("GamePlay", error)) world.forEachObject([&](nn::GameObject&) { return ++objects, true; });
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_GamePlayLoad)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loads the gameplay scene for a benchmark; false (the benchmark marked skipped) when it cannot.
bool inGamePlay(GameBenchWorld& game, benchmark::State& state) {
  std::string error;
  if (game.loadAndWait("GamePlay", error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// Level 3 set up, nobody touching anything: one World::frame at 60 frames per second.
void BM_GamePlayIdleFrame(benchmark::State& state) {
  GameBenchWorld game(kLevel);
  nn::World& world = game.world();
  if (!inGamePlay(game, state)) return;
  for (int i = 0; i < 60; ++i) world.frame(kFrame);  // past the set-up and the first physics steps
  for (auto _ : state) world.frame(kFrame);
  if (world.activeScene() != "GamePlay") state.SkipWithError("the gameplay scene was left while idling");
  state.counters["game_seconds"] = world.clock().time();
}
BENCHMARK(BM_GamePlayIdleFrame)->Unit(benchmark::kMicrosecond);

// The hand's aim ray from the player's eye in level 3: 15 m on the aim layers, over a spread of
// 24 headings by 7 pitches from -60 to 60 degrees; one ray per iteration.
void BM_GamePlayAimRay(benchmark::State& state) {
  GameBenchWorld game(kLevel);
  nn::World& world = game.world();
  if (!inGamePlay(game, state)) return;
  world.frame(kFrame);
  nn::Camera* eye = nn::Camera::main(world);  // the player's head camera
  if (!eye) {
    state.SkipWithError("the gameplay scene has no player camera");
    return;
  }
  const nn::Vec3 origin = eye->object().position();
  std::vector<nn::Vec3> directions;
  for (int pitch = -60; pitch <= 60; pitch += 20) {
    for (int heading = 0; heading < 360; heading += 15) {
      const float p = static_cast<float>(pitch) * 3.14159265f / 180,
                  h = static_cast<float>(heading) * 3.14159265f / 180;
      directions.push_back({std::cos(p) * std::sin(h), std::sin(p), std::cos(p) * std::cos(h)});
    }
  }
  nn::PhysicsSystem& physics = world.physics();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto hit = physics.raycast(origin, directions[i++ % directions.size()], nn::SimpleGrabSystem::kAimRange,
                               nn::layers::kAimMask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["directions"] = static_cast<double>(directions.size());
  state.counters["hit_ratio"] =
      static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_GamePlayAimRay);

// Level 3 set up and settled, one fixed physics step with nobody moving: the colliders checked
// against their objects and fields, the simulation, the poses written back.
void BM_GamePlayPhysicsStep(benchmark::State& state) {
  GameBenchWorld game(kLevel);
  nn::World& world = game.world();
  if (!inGamePlay(game, state)) return;
  for (int i = 0; i < 60; ++i) world.frame(kFrame);
  nn::PhysicsSystem& physics = world.physics();
  const auto step = static_cast<float>(world.clock().fixedStep());
  for (auto _ : state) physics.step(step);
}
BENCHMARK(BM_GamePlayPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of scene queries in a house-sized static world: one ray or sweep per iteration,
// so the time column reads as nanoseconds per query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using nn::Quat;
using nn::Vec3;
using namespace nn::physics;

constexpr int kFurnitureLayer = 1;

void addBox(PhysicsWorld& w, Vec3 center, Vec3 half, uint64_t id, int layer = 0) {
  BodyDef d;
  d.kind = BodyKind::Static;
  d.position = center;
  d.layer = layer;
  ShapeDef s;
  s.halfExtents = half;
  s.userId = id;
  d.shapes.push_back(s);
  w.createBody(d);
}

// 30 x 30 m: a floor, a 5 x 5 grid of 6 m rooms whose walls have door gaps, and furniture.
// Returns the number of boxes.
int buildHouse(PhysicsWorld& w) {
  uint64_t id = 1;
  addBox(w, {15, -0.1f, 15}, {15, 0.1f, 15}, id++);
  const float room = 6, height = 2.6f, thick = 0.1f, door = 1.0f;
  const float wallHalf = (room - door) / 4;  // two pieces either side of a door
  for (int i = 0; i <= 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      const float line = room * static_cast<float>(i), start = room * static_cast<float>(j);
      for (float piece : {start + wallHalf, start + room - wallHalf}) {
        addBox(w, {line, height / 2, piece}, {thick, height / 2, wallHalf}, id++);
        addBox(w, {piece, height / 2, line}, {wallHalf, height / 2, thick}, id++);
      }
    }
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> inRoom(0.6f, room - 0.6f), size(0.2f, 0.7f);
  int boxes = static_cast<int>(id - 1);
  for (int r = 0; r < 25; ++r) {
    const float ox = room * static_cast<float>(r % 5), oz = room * static_cast<float>(r / 5);
    for (int k = 0; k < 11; ++k, ++boxes) {
      const float h = size(rng);
      addBox(w, {ox + inRoom(rng), h, oz + inRoom(rng)}, {size(rng), h, size(rng)}, id++, kFurnitureLayer);
    }
  }
  return boxes;
}

struct Ray {
  Vec3 origin, direction;
};

std::vector<Ray> makeRays(size_t count) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> xz(0.2f, 29.8f), y(0.2f, 2.4f), unit(-1, 1);
  std::vector<Ray> rays;
  rays.reserve(count);
  while (rays.size() < count) {
    const Vec3 d{unit(rng), unit(rng), unit(rng)};
    const float l2 = nn::dot(d, d);
    if (l2 < 1e-4f || l2 > 1) continue;  // uniform directions from the unit ball
    rays.push_back({{xz(rng), y(rng), xz(rng)}, d / std::sqrt(l2)});
  }
  return rays;
}

void BM_RaycastHouse(benchmark::State& state) {
  PhysicsWorld world;
  const int boxes = buildHouse(world);
  world.step(1.0f / 60);
  const std::vector<Ray> rays = makeRays(4096);
  const uint32_t mask = state.range(0) ? ~(1u << kFurnitureLayer) : ~0u;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    auto hit = world.raycast(r.origin, r.direction, 15, mask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["boxes"] = boxes;
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetLabel(state.range(0) ? "walls only" : "all layers");
}
BENCHMARK(BM_RaycastHouse)->Arg(0)->Arg(1);

// A character-sized capsule moving up to 1 m, the controller's basic query.
void BM_SweepCapsuleHouse(benchmark::State& state) {
  PhysicsWorld world;
  buildHouse(world);
  world.step(1.0f / 60);
  const std::vector<Ray> rays = makeRays(4096);
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    const Vec3 from{r.origin.x, 1.0f, r.origin.z};
    const Vec3 to = from + Vec3{r.direction.x, 0, r.direction.z};
    auto hit = world.sweepCapsule(0.3f, 1.8f, from, to, ~0u);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_SweepCapsuleHouse);

}  // namespace

// Cost of one headless frame for a given number of objects and components each.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/engine_world.h"

namespace {

// A typical small behaviour: reads the clock and moves its object a little.
class Spinner : public nn::Component {
 public:
  float speed = 10;

 protected:
  void onFrame() override {
    angle_ += speed * world().clock().deltaTime();
    object().setLocalEulerAngles({0, angle_, 0});
  }

 private:
  float angle_ = 0;
};

void registerBenchTypes() {
  nn::registerEngineTypes();
  nn::typeRegistry().add<Spinner, nn::Component>("BenchSpinner").field("speed", &Spinner::speed);
}

void BM_Frame(benchmark::State& state) {
  registerBenchTypes();
  nn::WorldDef def;
  def.logToStderr = false;
  nn::EngineWorld world(def);
  const int objects = static_cast<int>(state.range(0));
  const int components = static_cast<int>(state.range(1));
  nn::GameObject* room = world.createObject("Room");
  for (int i = 0; i < objects; ++i) {
    // Shallow hierarchies like a real scene: groups of ten under a parent.
    nn::GameObject* parent = (i % 10 == 0) ? world.createObject("Group", room) : room->child(room->childCount() - 1);
    nn::GameObject* o = world.createObject("Item", parent);
    for (int c = 0; c < components; ++c) o->addComponent<Spinner>();
  }
  world.frame(1.0 / 60);
  for (auto _ : state) world.frame(1.0 / 60);
  state.counters["components"] = static_cast<double>(objects * components);
  state.SetItemsProcessed(state.iterations() * objects * components);
}

}  // namespace

BENCHMARK(BM_Frame)->Args({100, 1})->Args({1000, 1})->Args({1000, 4})->Args({5000, 2})->Unit(benchmark::kMicrosecond);

// Loading a generated ~1000-object scene with prefabs, overrides and references.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/engine_world.h"
#include "engine/scene/scene_loader.h"

namespace {
namespace fs = std::filesystem;

// Has a number, a string, a vector, a single reference and a list of references, so a load covers
// several kinds of field. The JSON keys below must match the names these fields are registered
// under.
class BenchLamp : public nn::Component {
 public:
  float brightness = 1;
  std::string label;
  nn::Vec3 offset;
  nn::ObjectRef target;
  std::vector<nn::ObjectRef> path;
};

// The temporary stream closes at the end of the statement, so the text has left its buffer before
// anything loads the file.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

fs::path makeAssets(int rooms, size_t& bytes) {
  // The process id keeps benchmarks running side by side apart; the directory is emptied first in
  // case an old one has the same name.
  fs::path dir = fs::temp_directory_path() / ("nn-scene-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  write(dir / "prefabs/crate.json", R"({ "name": "Crate", "components": [
      { "type": "BenchLamp", "brightness": 2, "label": "crate", "target": "./Lid", "path": ["./Lid", "./Side", "."] } ],
    "children": [ { "name": "Lid", "position": [0, 1, 0], "components": [ { "type": "BenchLamp", "target": "." } ] },
                  { "name": "Side", "rotation": [0, 90, 0] } ] })");
  // Puts prefabs inside a prefab: three crates of three objects each under one root make ten
  // objects. B overrides the crate's own component, C the one on its Lid child.
  write(dir / "prefabs/shelf.json",
        R"({ "name": "Shelf", "components": [ { "type": "BenchLamp", "target": "./A/Lid" } ],
    "children": [ { "prefab": "crate", "name": "A" }, { "prefab": "crate", "name": "B", "override": { "BenchLamp": { "target": "./A" } } },
                  { "prefab": "crate", "name": "C", "override": { "Lid:BenchLamp": { "brightness": 5 } } } ] })");
  std::string s = "{ \"scene\": \"big\", \"objects\": [\n";
  for (int r = 0; r < rooms; ++r) {
    // The rooms form a ring: with 50 of them, Room49 points to Room0. The other rooms refer to one
    // that comes later in the text.
    std::string room = "Room" + std::to_string(r), next = "Room" + std::to_string((r + 1) % rooms);
    s += "{ \"name\": \"" + room + "\", \"position\": [" + std::to_string(r) + ", 0, 0], \"children\": [\n";
    s += "  { \"name\": \"Lamp\", \"tag\": \"Light\", \"layer\": 3, \"components\": [ { \"type\": \"BenchLamp\", "
         "\"brightness\": 0.5, "
         "\"offset\": [0, 2, 0], \"target\": \"" +
         next + "/Lamp\", \"path\": [\"" + next + "/Shelf/A\", \"" + room + "/Floor\"] } ] },\n";
    s += "  { \"name\": \"Floor\", \"scale\": [10, 1, 10] },\n";
    s += "  { \"prefab\": \"crate\", \"name\": \"Crate1\", \"position\": [1, 0, 0] },\n";
    s += "  { \"prefab\": \"crate\", \"name\": \"Crate2\", \"override\": { \"BenchLamp\": { \"label\": \"heavy\" } } "
         "},\n";
    // Completes the room at 19 objects: the room, a lamp, a floor, two crates of three and a shelf
    // of ten. 50 rooms describe 950 objects.
    s += "  { \"prefab\": \"shelf\", \"name\": \"Shelf\" } ] }";
    // JSON allows no comma after the last element.
    s += r + 1 < rooms ? ",\n" : "\n";
  }
  s += "] }\n";
  // Counts the scene text alone, without the prefab files; the kB counter shows this number.
  bytes = s.size();
  write(dir / "scenes/big.json", s);
  write(dir / "scenes/empty.json", R"({ "objects": [] })");
  return dir;
}

void BM_LoadLargeScene(benchmark::State& state) {
  nn::registerEngineTypes();
  nn::typeRegistry()
      .add<BenchLamp, nn::Component>("BenchLamp")
      .field("brightness", &BenchLamp::brightness)
      .field("label", &BenchLamp::label)
      .field("offset", &BenchLamp::offset)
      .field("target", &BenchLamp::target)
      .field("path", &BenchLamp::path);
  size_t bytes = 0;
  fs::path assets = makeAssets(static_cast<int>(state.range(0)), bytes);
  // Lies inside the assets directory, so the single remove_all at the end clears both.
  fs::path data = assets / "data";
  fs::create_directories(data);
  nn::WorldDef def;
  def.assetsDir = assets;
  def.dataDir = data;
  def.logToStderr = false;
  nn::EngineWorld world(def);
  size_t objects = 0;
  for (auto _ : state) {
    std::string error;
    if (!world.loadScene("big", &error)) state.SkipWithError(error.c_str());
    // Only loading the big scene is timed; frames, counting and the change to the empty scene fall
    // in the pause.
    state.PauseTiming();
    world.frame(1 / 60.0);
    // Counts in the first iteration only, and before the empty scene is loaded, while the big one
    // is still there.
    if (!objects) world.forEachObject([&](nn::GameObject&) { return ++objects, true; });
    // Lets the next timed load start from an empty scene instead of replacing the big one.
    world.loadScene("empty");
    world.frame(1 / 60.0);
    if (state.range(1)) world.setSceneSource(nn::makeJsonSceneSource(assets));  // cold: parse again
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["kB"] = static_cast<double>(bytes) / 1024;
  fs::remove_all(assets);
}
BENCHMARK(BM_LoadLargeScene)
    ->ArgNames({"rooms", "cold"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

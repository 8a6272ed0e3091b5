#pragma once
// A quiet world on the test fixtures with the game's types registered and the shared state reset,
// for the horror atmosphere tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "game/level/game_setup.h"
#include "state/game_constants.h"
#include "support/game_world_test.h"

namespace nn::horrortest {

namespace fs = std::filesystem;

class HorrorWorldTest : public test::GameWorldTest {
 protected:
  HorrorWorldTest() : GameWorldTest("horror", registerGameTypes) {}

  /// Frames of one physics step each until `seconds` of game time have passed.
  void runFor(double seconds) {
    const double until = world.clock().time() + seconds - 1e-9;
    while (world.clock().time() < until) world.frame(0.02);
  }
  /// A registered field of `c` as JSON (private state included, as the console reads it).
  static json field(const Component& c, const std::string& name) {
    const FieldInfo* f = c.type().field(name);
    if (!f) throw std::runtime_error(c.type().name + " has no field " + name);
    return f->get(c, RefContext{});
  }
  /// Audio history records of the source at `path`.
  std::vector<PlayRecord> heard(const std::string& path) {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : world.audio().history())
      if (r.path == path) out.push_back(r);
    return out;
  }
};

}  // namespace nn::horrortest

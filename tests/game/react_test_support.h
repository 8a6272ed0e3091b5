#pragma once
// A world on a fresh data folder for the reaction and guidance tests, with the game's types
// registered and the shared state reset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/baby.h"
#include "game/pickable_item.h"
#include "state/game_constants.h"

namespace nn::reacttest {

namespace fs = std::filesystem;

inline fs::path freshDataDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  fs::path dir = fs::path(::testing::TempDir()) / ("nn-react-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline WorldDef reactWorldDef(const fs::path& dataDir) {
  registerReactionTypes();
  registerInteractionTypes();
  WorldDef def;
  def.assetsDir = NN_FIXTURES_DIR;
  def.dataDir = dataDir;
  def.logToStderr = false;
  return def;
}

class ReactWorldTest : public ::testing::Test {
 protected:
  ReactWorldTest() : dir((GameConstants::resetForTests(), freshDataDir())), world(reactWorldDef(dir)) {}
  ~ReactWorldTest() override {
    GameConstants::resetForTests();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// Loads a fixture scene and runs the frame that swaps it in and the one that starts it.
  void load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(world.loadScene(scene, &error)) << error;
    world.frame(0);
    world.frame(0);
    ASSERT_EQ(world.activeScene(), scene);
  }
  void frames(int n, double seconds = 0.02) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  GameObject& obj(const std::string& path) {
    GameObject* o = world.find(path);
    if (!o) throw std::runtime_error("fixture has no object " + path);
    return *o;
  }
  /// Error lines logged so far that contain `part`.
  std::vector<std::string> errors(const std::string& part = "") {
    std::vector<std::string> out;
    for (const LogLine& line : world.log().lines())
      if (line.level == LogLevel::error && line.text.find(part) != std::string::npos) out.push_back(line.text);
    return out;
  }

  fs::path dir;
  World world;
};

/// The house fixture (game_react_house): the baby at the origin with its bed at +X, the changing
/// table at -X and horror objects at +Z and +Y, each in a straight line from the origin that
/// crosses nothing else; the player at (0, 0, -20) with the door trigger volume at (0, 0, -30) and
/// a solid door trigger at (10, 0, -30). Both movers are kinematic bodies.
class HouseTest : public ReactWorldTest {
 protected:
  /// Loads the house as the level selection would for `level`.
  void start(int level) {
    GameConstants::activeLevel = level;
    load("game_react_house");
  }
  /// Moves `mover` into `what`, runs a few physics steps, and takes it back to where it was.
  void touch(const std::string& what, const std::string& mover = "Baby") {
    GameObject& m = obj(mover);
    const Vec3 home = m.position();
    m.setPosition(obj(what).position());
    frames(3);
    m.setPosition(home);
    frames(3);
  }
  std::string objectives() { return obj("Hud/Objectives").getComponent<Text>()->text; }
  /// How often `line` stands in the objective list.
  int timesListed(const std::string& line) {
    const std::string text = objectives();
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
  }
  bool completed() { return obj("Hud/LevelCompletePanel").activeSelf(); }
  bool active(const std::string& path) { return obj(path).activeSelf(); }
  bool doorLocked() { return obj("BedRoomDoor").getComponent<PickableItem>()->isLocked; }
};

}  // namespace nn::reacttest

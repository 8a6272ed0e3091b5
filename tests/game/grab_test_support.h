#pragma once
// A world on the grab fixture house, driven like a player: aim the camera, press the action
// button, let frames pass. The shared game state is reset around every test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/animator.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphics.h"
#include "game/baby.h"
#include "game/follow_arrow.h"
#include "game/layers.h"
#include "game/pickable_item.h"
#include "game/simple_grab_system.h"
#include "state/game_constants.h"

namespace nn::grabtest {

namespace fs = std::filesystem;

inline fs::path freshDataDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  fs::path dir = fs::path(::testing::TempDir()) / ("nn-grab-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline WorldDef grabWorldDef(const fs::path& dataDir) {
  registerInteractionTypes();
  registerReactionTypes();
  WorldDef def;
  def.assetsDir = NN_FIXTURES_DIR;
  def.dataDir = dataDir;
  def.logToStderr = false;
  return def;
}

/// The last line of an objective list (the current objective).
inline std::string lastLine(const std::string& text) {
  auto at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Helpers are public so that table rows (plain functions) can drive the world and read it.
class GrabWorldTest : public ::testing::Test {
 public:
  GrabWorldTest() : dir((GameConstants::resetForTests(), freshDataDir())), world(grabWorldDef(dir)) {}
  ~GrabWorldTest() override {
    GameConstants::resetForTests();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// Loads the house for `level` and runs the frames that swap it in and start it.
  void startLevel(int level, const std::string& scene = "game_grab_house") {
    GameConstants::activeLevel = level;
    known.clear();
    std::string error;
    ASSERT_TRUE(world.loadScene(scene, &error)) << error;
    world.frame(0);
    world.frame(0);
    ASSERT_EQ(world.activeScene(), scene);
  }
  void frames(int n, double seconds = 0.02) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  /// Lets `seconds` of game time pass in frames of 0.02 s.
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds / 0.02))); }

  /// The object that was at `path` when first asked for in this scene (items change parents as
  /// they are carried).
  GameObject& obj(const std::string& path) {
    if (auto it = known.find(path); it != known.end() && it->second) return *it->second;
    GameObject* o = world.find(path);
    if (!o) throw std::runtime_error("fixture has no object " + path);
    known[path] = o;
    return *o;
  }
  SimpleGrabSystem& hand() { return *obj("Player").getComponent<SimpleGrabSystem>(); }
  PickableItem& item(const std::string& path) { return *obj(path).getComponent<PickableItem>(); }
  GameObject& cam() { return obj("Player/Cam"); }
  std::string caption() { return obj("Hud/ActionTxt").getComponent<Text>()->text; }
  std::string objectives() { return obj("Hud/ObjText").getComponent<Text>()->text; }
  std::string objective() { return lastLine(objectives()); }
  GameObject* arrowTarget() { return cam().getComponent<FollowArrow>()->target.get(); }
  GameObject* held() { return hand().pickedItem ? &hand().pickedItem->object() : nullptr; }
  bool animBool(const std::string& path, const std::string& name) {
    return obj(path).getComponent<Animator>()->getBool(name);
  }
  bool active(const std::string& path) { return obj(path).activeSelf(); }

  /// Moves `path` `distance` units straight in front of the camera (which faces +Z from 1.5 up).
  void putAhead(const std::string& path, float distance, float sideways = 0) {
    obj(path).setPosition(cam().position() + Vec3{sideways, 0, distance});
  }
  void aimAt(const std::string& path) { cam().lookAt(obj(path).position()); }
  /// Turns the camera to where nothing stands (straight down the -Z side of the empty house).
  void aimAtNothing() { cam().lookAt(cam().position() + Vec3{0, 0, -1}); }
  /// Runs the frame in which the action button goes down; it comes up again in the next frame.
  void press() {
    world.input().queueButton("Fire1", true);
    world.frame(0.02);
    world.input().queueButton("Fire1", false);
  }
  /// Puts `path` within reach, aims at it and presses: an empty hand picks it up.
  void pickUp(const std::string& path) {
    putAhead(path, 2.0f);
    aimAt(path);
    press();
  }

  /// Error lines logged so far that contain `part`.
  std::vector<std::string> errors(const std::string& part = "") {
    std::vector<std::string> out;
    for (const LogLine& line : world.log().lines())
      if (line.level == LogLevel::error && line.text.find(part) != std::string::npos) out.push_back(line.text);
    return out;
  }
  /// Errors other than the absent pulsing component (it belongs to the ambient motions and the
  /// fixture items carry none).
  std::vector<std::string> unexpectedErrors() {
    std::vector<std::string> out;
    for (auto& e : errors())
      if (e.find("ScalingObject") == std::string::npos) out.push_back(e);
    return out;
  }
  bool logged(const std::string& text) {
    for (const LogLine& line : world.log().lines())
      if (line.text == text) return true;
    return false;
  }

  fs::path dir;
  World world;
  std::map<std::string, ObjectRef> known;
};

}  // namespace nn::grabtest

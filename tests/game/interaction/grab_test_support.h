#pragma once
// A world on the grab fixture house, driven like a player: aim the camera, press the action
// button, let frames pass. The shared game state is reset around every test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphics.h"
#include "game/ambient/register.h"
#include "game/guidance/follow_arrow.h"
#include "game/guidance/register.h"
#include "game/interaction/baby.h"
#include "game/interaction/layers.h"
#include "game/interaction/pickable_item.h"
#include "game/interaction/register.h"
#include "game/interaction/simple_grab_system.h"
#include "game/level/register.h"
#include "state/game_constants.h"
#include "support/game_world_test.h"

namespace nn::grabtest {

namespace fs = std::filesystem;
using test::occurrences;

/// The last line of an objective list (the current objective).
inline std::string lastLine(const std::string& text) {
  auto at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

class GrabWorldTest : public test::GameWorldTest {
 public:
  GrabWorldTest()
      : GameWorldTest("grab", [] {
          registerLevelTypes();
          registerInteractionTypes();
          registerGuidanceTypes();
          registerAmbientTypes();
        }) {}

  /// Loads the house for `level` and runs the frames that swap it in and start it.
  void startLevel(int level, const std::string& scene = "game_grab_house") {
    GameConstants::activeLevel = level;
    known.clear();
    load(scene);
  }
  /// Lets `seconds` of game time pass in frames of 0.02 s.
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds / 0.02))); }

  /// The object that was at `path` when first asked for in this scene (items change parents as
  /// they are carried).
  GameObject& obj(const std::string& path) {
    if (auto it = known.find(path); it != known.end() && it->second) return *it->second;
    GameObject& o = GameWorldTest::obj(path);
    known[path] = &o;
    return o;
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

  std::map<std::string, ObjectRef> known;
};

}  // namespace nn::grabtest

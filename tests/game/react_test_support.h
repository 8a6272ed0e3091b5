#pragma once
// A world on a fresh data folder for the reaction and guidance tests, with the game's types
// registered and the shared state reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/ambient/register.h"
#include "game/guidance/register.h"
#include "game/interaction/baby.h"
#include "game/interaction/pickable_item.h"
#include "game/interaction/register.h"
#include "game/level/register.h"
#include "state/game_constants.h"
#include "support/game_world_test.h"

namespace nn::reacttest {

namespace fs = std::filesystem;

class ReactWorldTest : public test::GameWorldTest {
 protected:
  ReactWorldTest()
      : GameWorldTest("react", [] {
          registerLevelTypes();
          registerInteractionTypes();
          registerGuidanceTypes();
          registerAmbientTypes();
        }) {}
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
  int timesListed(const std::string& line) { return test::occurrences(objectives(), line); }
  bool completed() { return obj("Hud/LevelCompletePanel").activeSelf(); }
  bool active(const std::string& path) { return obj(path).activeSelf(); }
  bool doorLocked() { return obj("BedRoomDoor").getComponent<PickableItem>()->isLocked; }
};

}  // namespace nn::reacttest

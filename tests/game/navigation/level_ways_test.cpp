// The ways each level sends the player, walked on the real scene with the real walker: from the
// start to each thing the level needs in turn, as the floor grid plans them. Furniture is walked
// around, never climbed, no gap on the way pinches the player's body, and nothing holds it fast.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/gameplay_test_support.h"
#include "game/navigation/navigation.h"
#include "game/navigation/player_walk.h"

namespace nn::gameplaytest {
namespace {

// Room the planned ways keep to either side of the player's body, so no gap they pass is only
// just wide enough; planned on a fine grid, so the room is not eaten by rounding to cells.
constexpr float kRoom = 0.05f, kFineCell = 0.1f;
// How far the feet may leave the floor on the way.
constexpr float kFloorTolerance = 0.02f;

struct Leg {
  const char* target;
  float reach = 2.2f;  // what the hand takes from a distance; 1.2 for a place the baby is brought to
};

struct LevelWays {
  int level;
  std::vector<Leg> legs;
};

const LevelWays kWays[] = {
    {1, {{"@GamePlayManager.baby"}}},
    {2, {{"@LevelManager.lvl1Pacifier"}, {"@GamePlayManager.baby"}}},
    {3, {{"@GamePlayManager.baby"}, {"@LevelManager.lvl2Bed", 1.2f}}},
    {4, {{"@LevelManager.lvl3Bottle"}, {"@GamePlayManager.baby"}}},
    {5,
     {{"@GamePlayManager.baby"},
      {"@LevelManager.lvl4ChangingTable", 1.2f},
      {"@LevelManager.lvl4Diaper"},
      {"@LevelManager.lvl4ChangingTable"}}},
    {6,
     {{"@GamePlayManager.baby"},
      {"@LevelManager.lvl5Box", 1.2f},
      {"@LevelManager.lvl5Axe"},
      {"@LevelManager.lvl5HorrorBaby"},
      {"@LevelManager.lvl2Bed", 1.2f}}},
    {7,
     {{"@LevelManager.lvl6BedRoomDoor"},
      {"@LevelManager.lvl6Key"},
      {"@LevelManager.lvl6BedRoomDoor"},
      {"@GamePlayManager.baby"}}},
    {8, {{"@LevelManager.lvl7Pacifier"}, {"@LevelManager.lvl7BabySP"}, {"@LevelManager.lvl2Bed", 1.2f}}},
    {9,
     {{"@LevelManager.lvl8Bottle"},
      {"@GamePlayManager.baby"},
      {"@LevelManager.lvl4ChangingTable", 1.2f},
      {"@LevelManager.lvl8Diaper"},
      {"@LevelManager.lvl8BabySP"}}},
    {10,
     {{"@GamePlayManager.baby"},
      {"@LevelManager.lvl9Box", 1.2f},
      {"@LevelManager.lvl9Axe"},
      {"@LevelManager.lvl9HorrorBaby"},
      {"@LevelManager.lvl2Bed", 1.2f}}},
    {11,
     {{"@LevelManager.lvl6BedRoomDoor"},
      {"@LevelManager.lvl10Key"},
      {"@LevelManager.lvl6BedRoomDoor"},
      {"@LevelManager.lvl10Bottle"},
      {"@GamePlayManager.baby"},
      {"@LevelManager.lvl4ChangingTable", 1.2f},
      {"@LevelManager.lvl10Diaper"},
      {"@LevelManager.lvl10BabySP"}}},
};

class LevelWaysTest : public GamePlayTest {};

TEST_F(LevelWaysTest, EveryWayIsWalkedOnTheFloorWithoutBeingPinchedOrHeld) {
  for (const LevelWays& l : kWays) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    startLevel(l.level);
    ok("click Canvas/ObjectivePanel/Window/CloseButton");
    // The doorway trigger would shut the nursery for the rest of the walk; the ways stay the same.
    world->find("House/Hallway/DoorTrigger")->setActive(false);
    PlayerRig rig = PlayerRig::find(*world);
    for (const Leg& leg : l.legs) {
      SCOPED_TRACE(leg.target);
      GameObject* target = world->find(ok(std::string("get ") + leg.target)["path"].get<std::string>());
      ASSERT_NE(target, nullptr);
      target->setActive(true);  // things the level shows later, where they will appear
      const Vec3 point = aimPoint(*target);
      const Vec3 from = rig.player->position();
      NavSettings roomy = rig.navSettings();
      roomy.margin = kRoom;
      roomy.cell = kFineCell;
      NavGrid grid(*world, roomy);
      EXPECT_FALSE(grid.findPath(from, point, leg.reach,
                                 [&](Vec3 feet) { return usableSpot(*world, rig, *target, feet, point); })
                       .empty())
          << "the way squeezes through a gap that barely fits the player";

      WalkOptions options;
      options.reach = leg.reach;
      PlayerWalk walk(*world, rig, *target, options);
      float highest = 0, lowest = 0;
      while (walk.step() == PlayerWalk::State::Walking) {
        world->frame(1.0 / 60);
        highest = std::max(highest, rig.player->position().y);
        lowest = std::min(lowest, rig.player->position().y);
      }
      EXPECT_EQ(walk.state(), PlayerWalk::State::Arrived);
      EXPECT_LE(highest, kFloorTolerance) << "the walk lifted the player onto something";
      EXPECT_GE(lowest, -kFloorTolerance);
    }
    EXPECT_EQ(problems(), std::vector<std::string>{}) << "a stuck walker says so in the log";
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace nn::gameplaytest

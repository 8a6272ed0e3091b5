// Walks over the real gameplay scene: `walk` plans over the floor, steers the player with the move
// and look axes the way a player does, keeps off demon spots and is held back by shut doors.
#include "game/navigation/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/gameplay_test_support.h"
#include "game/navigation/player_walk.h"

namespace nn::gameplaytest {
namespace {

class NavigationTest : public GamePlayTest {
 protected:
  void begin(int level) {
    ok("setpref unlockedLevels " + std::to_string(level));
    startLevel(level);
    ok("click Canvas/ObjectivePanel/Window/CloseButton");
  }
  bool holding(const std::string& path) {
    std::string parent = parentOf(path);
    return parent == "Player/Camera/slot" || parent == "Player/Camera/slot2";
  }
  /// Walks to `path` (default reach unless given) and checks the reply and where the player stopped.
  void walk(const std::string& path, double reach = 0) {
    json reply = ok("walk " + path + (reach > 0 ? " " + std::to_string(reach) : ""));
    EXPECT_EQ(reply.value("reached", false), true) << reply.dump();
    EXPECT_GT(reply.value("seconds", 0.0), 0.0) << reply.dump();
    Vec3 me = positionOf("#Player"), it = aimPointOf(path);
    EXPECT_LE(std::hypot(me.x - it.x, me.z - it.z), (reach > 0 ? reach : 2.2) + 0.25) << "walk " << path;
    EXPECT_NEAR(me.y, 0.0, 0.05) << "walk " << path << " left the floor";
    EXPECT_EQ(world->input().moveAxis().y, 0.0f) << "walk " << path << " left the player walking";
  }
  /// Where `walk` and `aim` go for: the centre of the object's collider.
  Vec3 aimPointOf(const std::string& path) {
    GameObject* o = world->find(ok("get " + path)["path"].get<std::string>());
    if (!o) {
      ADD_FAILURE() << "no object at " << path;
      return {};
    }
    Collider* c = o->getComponent<Collider>();
    return c ? o->transformPoint(c->center) : o->position();
  }
  std::string walkError(const std::string& path) {
    json reply = console->execute("walk " + path);
    EXPECT_FALSE(reply.value("ok", true)) << reply.dump();
    return reply.value("error", "");
  }
  /// Moves the level's demon spot to `at` (floor point) and lets the physics pick it up.
  void placeDemonSpot(const std::string& spot, Vec3 at) {
    GameObject* o = world->find(spot);
    ASSERT_NE(o, nullptr) << spot;
    o->setPosition(at);
    ok("step");
  }
  void expectWon() {
    EXPECT_TRUE(shown("@GamePlayManager.levelCompletePanel"));
    EXPECT_FALSE(shown("@GamePlayManager.levelFailPanel"));
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }
};

TEST_F(NavigationTest, Level3WalkToTheBabyThenCarryItToBed) {
  begin(3);
  walk("@GamePlayManager.baby");
  press();
  ASSERT_TRUE(holding("@GamePlayManager.baby"));
  // Close enough to drop it on the bed, with the bed (not the held baby) under the aim.
  walk("@LevelManager.lvl2Bed", 1.2);
  EXPECT_EQ(field("#Player", "SimpleGrabSystem.rayCastItem"), ok("get @LevelManager.lvl2Bed")["path"]);
  press();
  EXPECT_FALSE(holding("@GamePlayManager.baby"));
  ok("step 60");
  Vec3 baby = positionOf("@GamePlayManager.baby"), bed = positionOf("@LevelManager.lvl2Bed");
  EXPECT_GT(baby.y, 0.45f);
  EXPECT_LT(std::hypot(baby.x - bed.x, baby.z - bed.z), 1.0f);
  wait(1.5);
  expectWon();
  EXPECT_EQ(field("Levels/Level3/DemonSpot", "HorrorDemon.countdownTimer"), 0.0);
}

TEST_F(NavigationTest, WalkGoesAroundADemonSpotOnTheStraightWay) {
  const std::string spot = "Levels/Level3/DemonSpot";
  begin(3);
  ok("move 6.8 0 9.5");
  placeDemonSpot(spot, {4, 0, 9.4});  // right between the player and the bed
  walk("@LevelManager.lvl2Bed");
  EXPECT_EQ(field(spot, "HorrorDemon.isNear"), false);
  EXPECT_EQ(field(spot, "HorrorDemon.countdownTimer"), 0.0);
  // The spot really is there: standing in it starts the count.
  ok("move 4 0 9.4");
  ok("step 30");
  EXPECT_EQ(field(spot, "HorrorDemon.isNear"), true);
  EXPECT_GT(field(spot, "HorrorDemon.countdownTimer").get<double>(), 0.0);
}

TEST_F(NavigationTest, ADemonSpotInTheNearDoorwaySendsTheWalkTheLongWayRound) {
  const std::string spot = "Levels/Level3/DemonSpot";
  begin(3);  // the player starts in the kitchen, the baby is in the living room
  placeDemonSpot(spot, {7, 0, 2.5});
  walk("@GamePlayManager.baby");  // through the hallway instead
  EXPECT_EQ(field(spot, "HorrorDemon.isNear"), false);
  EXPECT_EQ(field(spot, "HorrorDemon.countdownTimer"), 0.0);
}

TEST_F(NavigationTest, NothingOutsideTheHouseIsReachable) {
  begin(3);
  world->createObject("OutsideMarker")->setPosition({-3, 1, 6});  // past the west wall's opening
  EXPECT_EQ(walkError("OutsideMarker"), "walk: no path to OutsideMarker");
}

TEST_F(NavigationTest, AStuckPlayerTimesOut) {
  begin(3);
  ok("set #Player CharacterController.inputEnabled false");
  EXPECT_EQ(walkError("@GamePlayManager.baby").rfind("walk: timed out after 30", 0), 0u);
  EXPECT_EQ(world->input().moveAxis().y, 0.0f);
}

TEST_F(NavigationTest, Level7ShutBedroomDoorBlocksTheWalkUntilOpened) {
  begin(7);
  ok("move 3.65 0 5.3");
  ok("aim @LevelManager.lvl6BedRoomDoor");
  world->input().setMoveAxis({0, 1});
  wait(0.4);  // into the doorway: the door slams shut
  world->input().setMoveAxis({0, 0});
  ok("step");
  ASSERT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), true);
  EXPECT_EQ(walkError("@GamePlayManager.baby"), "walk: no path to @GamePlayManager.baby");
  EXPECT_LT(positionOf("#Player").z, 6.7f);

  press();  // on the shut door: only "locked"
  EXPECT_NE(objectives().find("Door is Locked! Find The Key!"), std::string::npos);
  walk("@LevelManager.lvl6Key");
  press();
  EXPECT_NE(objectives().find("Use Key to Open Bed Room Door"), std::string::npos);
  walk("@LevelManager.lvl6BedRoomDoor");
  press();  // the key opens it
  EXPECT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), false);
  ok("step 40");  // the door swings open
  walk("@GamePlayManager.baby");
  press();
  wait(2.5);
  expectWon();
}

// In levels 6 and 10 the carried baby has to meet the level's horror object on its way to bed: on
// the floor grid, with the horror volume's floor kept off, the bed cannot be reached from the baby.
TEST_F(NavigationTest, Levels6And10NoWayToTheBedGoesRoundTheHorror) {
  for (int level : {6, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    begin(level);
    walk("@GamePlayManager.baby");
    Vec3 babySpot = positionOf("@GamePlayManager.baby");
    press();  // the pick-up brings the horror out
    ASSERT_TRUE(holding("@GamePlayManager.baby"));
    GameObject* horror = world->find(ok("get @LevelManager.lvl5Box")["path"].get<std::string>());
    if (level == 10) horror = world->find(ok("get @LevelManager.lvl9Box")["path"].get<std::string>());
    ASSERT_NE(horror, nullptr);
    ASSERT_TRUE(horror->activeInHierarchy());
    ASSERT_EQ(horror->tag(), "horror");
    const BoxCollider* volume = horror->getComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    PlayerRig rig = PlayerRig::find(*world);
    Vec3 bed = aimPointOf("@LevelManager.lvl2Bed");
    auto pathToBed = [&](NavSettings s) {
      NavGrid grid(*world, s);
      return grid.findPath(babySpot, bed, 1.2f, [](Vec3) { return true; });
    };
    NavSettings open = rig.navSettings();
    EXPECT_FALSE(pathToBed(open).empty()) << "the bed must be reachable at all";
    NavSettings avoiding = open;
    avoiding.avoid = [&](Vec3 feet) {
      Vec3 local = horror->inverseTransformPoint(feet) - volume->center;
      return std::fabs(local.x) <= volume->size.x * 0.5f && std::fabs(local.z) <= volume->size.z * 0.5f;
    };
    EXPECT_TRUE(pathToBed(avoiding).empty()) << "a way to the bed goes round " << horror->path();
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace nn::gameplaytest

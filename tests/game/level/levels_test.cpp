// The eleven levels of the real gameplay scene, each won by play: the player walks (teleports) to
// what the level needs, aims, presses the action button, carries the baby and drops it where it
// belongs, following the objective list line by line until the level-complete panel shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/media/light.h"
#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

class LevelsTest : public GamePlayTest {
 protected:
  /// Starts `level` as the highest unlocked one, checks its first objective on the HUD and on the
  /// objective panel, and closes the panel as the player does.
  void begin(int level, const std::string& hud, const std::string& panel) {
    ok("setpref unlockedLevels " + std::to_string(level));
    startLevel(level);
    EXPECT_EQ(objectives(), hud);
    EXPECT_EQ(ok("get @GamePlayManager.objectiveTxt")["text"], panel);
    ok("click Canvas/ObjectivePanel/Window/CloseButton");
    EXPECT_FALSE(shown("@GamePlayManager.objectivePanel"));
    list = hud;
  }

  /// Appends `next` to the expected list and checks the HUD against it.
  void expectNext(const std::string& next) {
    list = then(list, next);
    EXPECT_EQ(objectives(), list);
  }

  /// The destination marker of the item at `path`.
  std::string markerOf(const std::string& path) { return field(path, "PickableItem.destinationPoint"); }

  bool holding(const std::string& path) {
    std::string parent = parentOf(path);
    return parent == "Player/Camera/slot" || parent == "Player/Camera/slot2";
  }

  /// Walks straight ahead (the move axis fully forward) for `seconds`.
  void walkForward(double seconds) {
    world->input().setMoveAxis({0, 1});
    wait(seconds);
    world->input().setMoveAxis({0, 0});
    ok("step");
  }

  /// Carries the baby up to the surface at `path` (whose top is `top` units high), lets go of it
  /// and checks that it comes to rest on that surface.
  void dropBabyOn(const std::string& path, float top) {
    ASSERT_TRUE(holding("@GamePlayManager.baby"));
    goTo(path, 1.2);
    // The aim passes the baby in the hand and finds the furniture behind it.
    EXPECT_EQ(field("#Player", "SimpleGrabSystem.rayCastItem"), ok("get " + path)["path"]);
    press();
    EXPECT_FALSE(holding("@GamePlayManager.baby"));
    ok("step 60");
    Vec3 baby = positionOf("@GamePlayManager.baby");
    Vec3 spot = positionOf(path);
    EXPECT_GT(baby.y, top) << "the baby fell short of " << path;
    EXPECT_LT(std::hypot(baby.x - spot.x, baby.z - spot.z), 1.0f) << "the baby flew past " << path;
  }

  /// True when a light shines on the object at `path` or below it: a marker riding along.
  bool glows(const std::string& path) {
    GameObject* o = world->find(ok("get " + path)["path"]);
    for (Light* light : o->getComponentsInChildren<Light>())
      if (light->isActiveAndEnabled()) return true;
    return false;
  }

  /// An empty-handed press on the possessed baby calms nothing and is no fault: the objective
  /// list stays, the hand stays empty and nothing is logged as a problem.
  void pressOnThePossessedBaby(const std::string& path) {
    ASSERT_EQ(field("#Player", "SimpleGrabSystem.pickedItem"), nullptr);
    goTo(path);
    EXPECT_EQ(ok("get @SimpleGrabSystem.ActionTxtToShow")["text"], "Calm the Baby");
    press();
    press();
    EXPECT_EQ(objectives(), list);
    EXPECT_EQ(field("#Player", "SimpleGrabSystem.pickedItem"), nullptr);
    EXPECT_FALSE(holding(path)) << "it stays where it stands";
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }

  /// Stands in the hallway before the nursery door, facing it, and walks into the doorway.
  void walkIntoNurseryDoorway() {
    ok("move 3.65 0 5.3");
    ok("aim @LevelManager.lvl6BedRoomDoor");
    EXPECT_TRUE(shown("House/Hallway/DoorTrigger"));
    walkForward(0.4);
  }

  /// Fetches the key at `key`, uses it on the bedroom door from the hallway and checks the
  /// objective the unlocking adds.
  void unlockTheDoorWith(const std::string& key, const std::string& next) {
    goTo(key);
    press();
    expectNext("Use Key to Open Bed Room Door");
    ok("move 3.65 0 5.6");
    ok("aim @LevelManager.lvl6BedRoomDoor");
    press();
    expectNext(next);
    EXPECT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), false);
  }

  /// The level-complete panel is up, the next level is unlocked, the level's start and completion
  /// were reported once each, and nothing went wrong on the way.
  void expectWon(int level) {
    EXPECT_TRUE(shown("@GamePlayManager.levelCompletePanel"));
    EXPECT_FALSE(shown("@GamePlayManager.levelFailPanel"));
    EXPECT_EQ(prefs()["unlockedLevels"], level + 1);
    std::vector<std::string> levelEvents;
    for (const std::string& e : events())
      if (e.rfind("level_", 0) == 0) levelEvents.push_back(e);
    const std::string n = std::to_string(level);
    EXPECT_EQ(levelEvents, (std::vector<std::string>{"level_start_level_" + n, "level_complete_level_" + n}));
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }

  /// Uses the axe in the hand on the possessed baby at `possessed`: the calmed baby stands where
  /// it stood, off its bed, and the level waits for it to be carried there.
  void expectCalmedWhereThePossessedBabyStood(const std::string& possessed) {
    goTo(possessed, 2.0);
    Vec3 spot = positionOf(possessed);
    press();
    expectNext("Baby is Sleepy! PickUp and Drop in Bed!");
    EXPECT_FALSE(shown(possessed));
    EXPECT_TRUE(shown("@GamePlayManager.baby"));
    wait(2.5);
    Vec3 baby = positionOf("@GamePlayManager.baby"), bed = positionOf("@LevelManager.lvl2Bed");
    EXPECT_LT(std::hypot(baby.x - spot.x, baby.z - spot.z), 0.3f) << "the calmed baby moved off the spot";
    EXPECT_GT(std::hypot(baby.x - bed.x, baby.z - bed.z), 2.0f) << "the calmed baby is at its bed already";
    EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel")) << "the level must wait for the baby in bed";
  }

  std::string list;  // the objective list the HUD should show
};

TEST_F(LevelsTest, Level1PickUpTheBaby) {
  begin(1, "Pick Up the Baby!", "Pick Up the Baby!");
  EXPECT_TRUE(shown(markerOf("@GamePlayManager.baby")));
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_TRUE(holding("@GamePlayManager.baby"));
  EXPECT_FALSE(shown(markerOf("@GamePlayManager.baby")));
  wait(1.5);
  EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel")) << "the level ends 2 s after the pick-up";
  wait(1);
  expectWon(1);
}

TEST_F(LevelsTest, Level2FindAndGiveThePacifier) {
  begin(2, "Find Pacifier for Baby!", "Find & Give Pacifier for Baby!");
  EXPECT_TRUE(shown("@LevelManager.lvl2Steps[0]"));
  goTo("@LevelManager.lvl1Pacifier");
  press();
  EXPECT_EQ(objectives(), "<color=grey>Find Pacifier for Baby!</color>\nNow Give Paccifier to Baby!");
  list = objectives();
  EXPECT_FALSE(shown("@LevelManager.lvl2Steps[0]"));
  EXPECT_TRUE(shown("@LevelManager.lvl2Steps[1]"));
  EXPECT_TRUE(shown(markerOf("@GamePlayManager.baby")));
  // Handed over from across the play mat.
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_TRUE(shown("Baby/Head/Pacifier"));
  EXPECT_FALSE(shown("@LevelManager.lvl1Pacifier"));
  wait(2.5);
  expectWon(2);
}

TEST_F(LevelsTest, Level3CarryTheBabyToBed) {
  begin(3, "Pick Up the Baby!", "Pick Up the Baby!");
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Now Put Baby in His Bed!");
  EXPECT_TRUE(shown("@LevelManager.lvl2BedDest"));
  EXPECT_FALSE(shown("@LevelManager.lvl3Steps[0]"));
  EXPECT_TRUE(shown("@LevelManager.lvl3Steps[1]"));
  dropBabyOn("@LevelManager.lvl2Bed", 0.45f);
  EXPECT_FALSE(shown("@LevelManager.lvl2BedDest"));
  wait(1.5);
  expectWon(3);
}

TEST_F(LevelsTest, Level4FindAndGiveTheMilkBottle) {
  begin(4, "Baby is Hungry! Find Milk Bottle!", "Baby is Hungry!Find & Give Milk Bottle to Baby!");
  goTo("@LevelManager.lvl3Bottle");
  press();
  expectNext("Now Give Milk Bottle to Baby!");
  EXPECT_TRUE(holding("@LevelManager.lvl3Bottle"));
  EXPECT_TRUE(shown("@LevelManager.lvl4Steps[1]"));
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_TRUE(shown("Baby/Bottle"));
  EXPECT_FALSE(shown("@LevelManager.lvl3Bottle"));
  wait(2.5);
  expectWon(4);
}

TEST_F(LevelsTest, Level5ChangeTheCryingBabysDiaper) {
  begin(5, "Pick Up the Baby", "Pick Up the Baby!");
  EXPECT_TRUE(shown("Baby/Gas"));
  EXPECT_EQ(ok("param @GamePlayManager.baby cry")["value"], true);
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Ewwww! Put Baby on Changing Table");
  EXPECT_TRUE(shown("@LevelManager.lvl4ChangingTableDest"));
  dropBabyOn("@LevelManager.lvl4ChangingTable", 0.9f);
  // Lying on the table brings out a fresh diaper; the list starts again from it.
  EXPECT_EQ(objectives(), "Find New Diaper for Baby!");
  list = "Find New Diaper for Baby!";
  EXPECT_TRUE(shown("@LevelManager.lvl4Diaper"));
  EXPECT_TRUE(shown(markerOf("@LevelManager.lvl4Diaper")));
  EXPECT_TRUE(shown("@LevelManager.lvl5Steps[2]"));
  goTo("@LevelManager.lvl4Diaper");
  press();
  expectNext("Now Change the Babies Dirty Diaper!");
  EXPECT_TRUE(shown("@LevelManager.lvl5Steps[3]"));
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_FALSE(shown("Baby/Gas"));
  wait(2.5);
  expectWon(5);
}

TEST_F(LevelsTest, Level6CalmThePossessedBabyThenPutItToBed) {
  begin(6, "Pick Up the Baby!", "Pick Up the Baby!");
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Baby is Sleepy! Put Baby in His Bed!");
  EXPECT_TRUE(shown("@LevelManager.lvl5Box"));
  // On the way to the bed the carried baby meets the shadow in the nursery doorway.
  ok("walk @LevelManager.lvl2Bed 1.2");
  expectNext("Baby is Angry! Find Magic Calming Axe!");
  EXPECT_FALSE(shown("@GamePlayManager.baby"));
  EXPECT_TRUE(shown("@LevelManager.lvl5HorrorBaby"));
  EXPECT_TRUE(shown(markerOf("@LevelManager.lvl5Axe")));
  EXPECT_TRUE(shown("@LevelManager.lvl6Steps[2]"));
  press();  // lets go of the vanished baby
  EXPECT_FALSE(holding("@GamePlayManager.baby"));
  pressOnThePossessedBaby("@LevelManager.lvl5HorrorBaby");
  goTo("@LevelManager.lvl5Axe");
  press();
  EXPECT_TRUE(holding("@LevelManager.lvl5Axe"));
  expectNext("Use Magic Axe to Calm Baby Down!");
  EXPECT_TRUE(shown("@LevelManager.lvl6Steps[3]"));
  expectCalmedWhereThePossessedBabyStood("@LevelManager.lvl5HorrorBaby");
  EXPECT_TRUE(shown(markerOf("@GamePlayManager.baby")));
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Baby is Sleepy! Put Baby in His Bed!");
  dropBabyOn("@LevelManager.lvl2Bed", 0.45f);
  wait(1.5);
  expectWon(6);
}

TEST_F(LevelsTest, Level7UnlockTheSlammedDoor) {
  begin(7, "Baby is Crying! Pick Up the Baby", "Baby is Crying! Pick Up the Baby");
  Vec3 baby = positionOf("@GamePlayManager.baby");
  Vec3 spot = positionOf("@LevelManager.lvl6BabySP");
  EXPECT_NEAR(baby.x, spot.x, 0.01f);
  EXPECT_NEAR(baby.z, spot.z, 0.01f);
  walkIntoNurseryDoorway();
  expectNext("Find Bed Room Door Key!");
  EXPECT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), true);
  EXPECT_FALSE(shown("House/Hallway/DoorTrigger"));
  EXPECT_TRUE(shown("@LevelManager.lvl6Key"));
  // The shut door holds the player back, and pressing on it only says it is locked.
  walkForward(1.5);
  EXPECT_LT(positionOf("#Player").z, 6.7f);
  press();
  expectNext("Door is Locked! Find The Key!");
  goTo("@LevelManager.lvl6Key");
  EXPECT_FALSE(shown(markerOf("@LevelManager.lvl6Key"))) << "the key's marker is where it goes";
  press();
  expectNext("Use Key to Open Bed Room Door");
  // In the hand the key shows no glow of its own; its marker glows over the door it opens.
  EXPECT_TRUE(holding("@LevelManager.lvl6Key"));
  EXPECT_FALSE(glows("@LevelManager.lvl6Key"));
  EXPECT_TRUE(shown(markerOf("@LevelManager.lvl6Key")));
  EXPECT_EQ(parentOf(markerOf("@LevelManager.lvl6Key")), ok("get @LevelManager.lvl6BedRoomDoor")["path"]);
  ok("move 3.65 0 5.6");
  ok("aim @LevelManager.lvl6BedRoomDoor");
  press();
  expectNext("Now Pick Baby Up and Calm Him Down!");
  EXPECT_FALSE(shown(markerOf("@LevelManager.lvl6Key"))) << "the key has done its work";
  EXPECT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), false);
  ok("step 40");  // the door swings open
  goTo("@GamePlayManager.baby");
  press();
  wait(2.5);
  expectWon(7);
}

TEST_F(LevelsTest, Level7CarryingTheBabyIntoTheShadowSlamsTheDoorAgain) {
  begin(7, "Baby is Crying! Pick Up the Baby", "Baby is Crying! Pick Up the Baby");
  const std::string shadow = "Levels/Level7/Shadow";
  EXPECT_TRUE(shown(shadow));
  walkIntoNurseryDoorway();
  expectNext("Find Bed Room Door Key!");
  unlockTheDoorWith("@LevelManager.lvl6Key", "Now Pick Baby Up and Calm Him Down!");
  ok("step 40");  // the door swings open
  ok("walk @GamePlayManager.baby");
  EXPECT_TRUE(shown(shadow)) << "walking in past the shadow without the baby does nothing";
  press();
  ASSERT_TRUE(holding("@GamePlayManager.baby"));
  // Carried out towards the doorway, the baby meets the shadow: the door slams once more.
  ok("aim " + shadow);
  walkForward(0.6);
  expectNext("Find Bed Room Door Key!");
  EXPECT_EQ(field("@LevelManager.lvl6BedRoomDoor", "PickableItem.isLocked"), true);
  EXPECT_TRUE(shown("@LevelManager.lvl6Key"));
  EXPECT_FALSE(shown(shadow));
  // The pick-up still ends the level.
  wait(2);
  expectWon(7);
}

TEST_F(LevelsTest, Level8PacifierThenBed) {
  begin(8, "Find Pacifier for Baby!", "Find & Give Pacifier for Baby!");
  EXPECT_TRUE(shown(markerOf("@LevelManager.lvl7Pacifier")));
  goTo("@LevelManager.lvl7Pacifier");
  press();
  expectNext("Now Give Paccifier to Baby!");
  // The marker that showed where the pacifier lay does not float before the player's eyes.
  EXPECT_TRUE(holding("@LevelManager.lvl7Pacifier"));
  EXPECT_FALSE(shown(markerOf("@LevelManager.lvl7Pacifier")));
  EXPECT_FALSE(glows("@LevelManager.lvl7Pacifier"));
  // Meanwhile the baby has moved in front of the television, and its cabinet has opened.
  Vec3 baby = positionOf("@GamePlayManager.baby");
  Vec3 tv = positionOf("@LevelManager.lvl7BabySP");
  EXPECT_NEAR(baby.x, tv.x, 0.05f);
  EXPECT_NEAR(baby.z, tv.z, 0.05f);
  EXPECT_EQ(ok("param @LevelManager.roomTV isOpen")["value"], true);
  EXPECT_EQ(field("@LevelManager.roomTV", "PickableItem.isOpen"), true);
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Baby is Crying Pick Him Up!");
  EXPECT_TRUE(shown("Baby/Head/Pacifier"));
  EXPECT_EQ(ok("param @GamePlayManager.baby cry")["value"], true);
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Now Put Baby in His Bed!");
  dropBabyOn("@LevelManager.lvl2Bed", 0.45f);
  wait(1.5);
  expectWon(8);
}

TEST_F(LevelsTest, Level9BottleThenGasThenDiaper) {
  begin(9, "Baby is Hungry! Find Milk Bottle!", "Baby is Hungry! Find & Give Milk Bottle to Baby!");
  goTo("@LevelManager.lvl8Bottle");
  press();
  expectNext("Give Milk Bottle to Baby!");
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_TRUE(shown("Baby/Bottle"));
  wait(2.5);
  EXPECT_FALSE(shown("Baby/Gas")) << "the gas comes 3 s after the bottle";
  wait(1);
  expectNext("Ewwww! Pick Up Baby");
  EXPECT_TRUE(shown("Baby/Gas"));
  EXPECT_FALSE(shown("Baby/Bottle"));
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Ewwww! Put Baby on Changing Table");
  dropBabyOn("@LevelManager.lvl4ChangingTable", 0.9f);
  EXPECT_EQ(objectives(), "Find New Diaper for Baby!");
  list = "Find New Diaper for Baby!";
  goTo("@LevelManager.lvl8Diaper");
  press();
  expectNext("Now Change the Baby's Diaper!");
  Vec3 baby = positionOf("@GamePlayManager.baby");
  Vec3 bed = positionOf("@LevelManager.lvl8BabySP");
  EXPECT_NEAR(baby.x, bed.x, 0.05f);
  EXPECT_NEAR(baby.z, bed.z, 0.05f);
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_FALSE(shown("Baby/Gas"));
  wait(2.5);
  expectWon(9);
}

TEST_F(LevelsTest, Level10BathRoomShadowAxeThenBed) {
  begin(10, "Pick Up the Baby!", "Pick Up the Baby!");
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Baby is Dirty! Take Baby to Bath Room!");
  EXPECT_TRUE(shown("@LevelManager.lvl9Box"));
  // Out of the living room towards the bath room, the carried baby meets the shadow in the hallway.
  ok("walk @LevelManager.lvl9Box");
  walkForward(1);
  expectNext("Baby is Angry! Find Magic Calming Axe!");
  EXPECT_TRUE(shown("@LevelManager.lvl9HorrorBaby"));
  EXPECT_TRUE(shown("@LevelManager.lvl9Axe"));
  press();  // lets go of the vanished baby
  pressOnThePossessedBaby("@LevelManager.lvl9HorrorBaby");
  goTo("@LevelManager.lvl9Axe");
  press();
  expectNext("Use Magic Axe to Calm Baby Down!");
  expectCalmedWhereThePossessedBabyStood("@LevelManager.lvl9HorrorBaby");
  EXPECT_EQ(ok("state")["state"]["firstObjectiveCleared"], true);
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_EQ(objectives(), list) << "after the axe scene a pick-up adds no prompt";
  dropBabyOn("@LevelManager.lvl2Bed", 0.45f);
  wait(1.5);
  expectWon(10);
}

TEST_F(LevelsTest, Level11DoorBottleGasDiaper) {
  begin(11, "Baby is Crying! Pick Up the Baby", "Baby is Crying! Pick Up the Baby");
  EXPECT_FALSE(shown("@GamePlayManager.continueBtn")) << "there is no level after 11";
  walkIntoNurseryDoorway();
  expectNext("Find Bed Room Door Key!");
  EXPECT_TRUE(shown("@LevelManager.lvl10Key"));
  unlockTheDoorWith("@LevelManager.lvl10Key", "Baby is Hungry, Find Milk Bottle");
  EXPECT_EQ(ok("state")["state"]["firstObjectiveCleared"], true);
  ok("step 40");
  goTo("@LevelManager.lvl10Bottle");
  press();
  expectNext("Give Milk Bottle to Baby!");
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_TRUE(shown("Baby/Bottle"));
  wait(2.5);
  expectNext("Ewwww! Pick Up Baby");
  EXPECT_TRUE(shown("Baby/Gas"));
  goTo("@GamePlayManager.baby");
  press();
  expectNext("Ewwww! Put Baby on Changing Table");
  dropBabyOn("@LevelManager.lvl4ChangingTable", 0.9f);
  EXPECT_EQ(objectives(), "Find New Diaper for Baby!");
  list = "Find New Diaper for Baby!";
  goTo("@LevelManager.lvl10Diaper");
  press();
  expectNext("Now Change the Baby's Diaper!");
  EXPECT_EQ(ok("param @LevelManager.roomTV isOpen")["value"], true);
  Vec3 baby = positionOf("@GamePlayManager.baby");
  Vec3 chair = positionOf("@LevelManager.lvl10BabySP");
  EXPECT_NEAR(baby.x, chair.x, 0.05f);
  EXPECT_NEAR(baby.z, chair.z, 0.05f);
  goTo("@GamePlayManager.baby");
  press();
  EXPECT_FALSE(shown("Baby/Gas"));
  wait(2.5);
  expectWon(11);
}

}  // namespace
}  // namespace nn::gameplaytest

#include "game/interaction/baby.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/prefs.h"
#include "game/level/game_play_manager.h"
#include "game/react_test_support.h"

namespace nn::reacttest {
namespace {

constexpr const char* kNewDiaper = "Find New Diaper for Baby!";
constexpr const char* kAngry = "Baby is Angry! Find Magic Calming Axe!";
constexpr const char* kKey = "Find Bed Room Door Key!";

using BabyTest = HouseTest;

TEST_F(BabyTest, EachContactReactsAsItsLevelSays) {
  struct Case {
    int level;
    bool firstCleared;  // F, set after the level has started
    const char* touched;
    std::vector<const char*> on, off;  // objects switched on / off by the reaction
    const char* lastObjective;         // the list's last line afterwards; null: list unchanged
    bool completes;                    // the level completes 2 s later
  };
  const Case cases[] = {
      {3, false, "Bed", {}, {"Bed/Dest"}, nullptr, true},
      {6, false, "Bed", {}, {"Bed/Dest"}, nullptr, true},
      {8, false, "Bed", {"Bed/Dest"}, {}, nullptr, false},
      {8, true, "Bed", {"Bed/Dest"}, {}, nullptr, true},
      {10, false, "Bed", {}, {}, nullptr, false},
      {10, true, "Bed", {}, {}, nullptr, true},
      {4, false, "Bed", {"Bed/Dest"}, {}, nullptr, false},
      {5,
       false,
       "ChangingTable",
       {"Items/Diaper4", "Items/Diaper4Dest", "Steps5/M2"},
       {"ChangingTable/Dest", "Steps5/M1"},
       kNewDiaper,
       false},
      {9, true, "ChangingTable", {"Items/Diaper8"}, {}, kNewDiaper, false},
      {9, false, "ChangingTable", {}, {"Items/Diaper8"}, nullptr, false},
      {11, true, "ChangingTable", {"Items/Diaper10"}, {}, kNewDiaper, false},
      {11, false, "ChangingTable", {}, {"Items/Diaper10"}, nullptr, false},
      {3, false, "ChangingTable", {"ChangingTable/Dest"}, {"Items/Diaper4"}, nullptr, false},
      {6,
       false,
       "Horror1",
       {"Items/HorrorBaby5", "Items/Axe5", "Items/Axe5Dest", "Steps6/M2"},
       {"Baby", "Steps6/M1"},
       kAngry,
       false},
      {7, false, "Horror1", {"Items/Key6"}, {"Horror1"}, kKey, false},
      {10, false, "Horror1", {"Items/HorrorBaby9", "Items/Axe9"}, {"Baby"}, kAngry, false},
      {5, false, "Horror1", {"Baby", "Horror1"}, {"Items/HorrorBaby5"}, nullptr, false},
      {9, true, "Horror1", {"Baby", "Horror1"}, {"Items/HorrorBaby9"}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.firstCleared ? " with F" : "") << ", " << c.touched);
    start(c.level);
    GameConstants::firstObjectiveCleared = c.firstCleared;
    const std::string before = objectives();
    touch(c.touched);
    for (const char* path : c.on) EXPECT_TRUE(active(path)) << path << " should be on";
    for (const char* path : c.off) EXPECT_FALSE(active(path)) << path << " should be off";
    if (c.lastObjective) {
      const std::string list = objectives();
      EXPECT_EQ(list.substr(list.rfind('\n') + 1), c.lastObjective) << list;
    } else {
      EXPECT_EQ(objectives(), before);
    }
    EXPECT_EQ(c.level == 7, doorLocked());
    frames(80);  // 1.6 s after the contact: not yet
    EXPECT_FALSE(completed());
    frames(40);
    EXPECT_EQ(completed(), c.completes);
    EXPECT_TRUE(errors().empty()) << errors().front();
  }
}

TEST_F(BabyTest, RepeatedLandingsInTheBedCompleteTheLevelOnce) {
  start(3);
  world.prefs().setInt(GameConstants::unlockedLevels, 3);
  touch("Bed");
  frames(25);
  touch("Bed");  // a second completion is scheduled half a second later
  frames(150);
  EXPECT_TRUE(completed());
  EXPECT_EQ(GameConstants::activeLevel, 4);
  EXPECT_EQ(world.prefs().getInt(GameConstants::unlockedLevels, 0), 4);
}

TEST_F(BabyTest, BedWaitsForTheMilestoneInLevels8And10) {
  for (int level : {8, 10}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    start(level);
    touch("Bed");
    frames(150);
    EXPECT_FALSE(completed());
    GameConstants::firstObjectiveCleared = true;  // the pacifier picked up / the axe scene over
    touch("Bed");
    frames(150);
    EXPECT_TRUE(completed());
  }
}

TEST_F(BabyTest, OneShotIsSharedByChangeAndHorror) {
  // Level 6: once the horror contact has started the axe scene, the calmed baby bumping into
  // another horror object does nothing more.
  start(6);
  touch("Horror1");
  ASSERT_EQ(timesListed(kAngry), 1);
  obj("Flow").getComponent<GamePlayManager>()->level5EndScene();
  obj("Baby").setPosition({0, 0, 0});
  frames(3);
  touch("Horror2");
  EXPECT_EQ(timesListed(kAngry), 1);
  EXPECT_TRUE(active("Baby"));
  EXPECT_FALSE(active("Items/HorrorBaby5"));

  // A "change" reaction uses up the same one-shot: after level 5's diaper event and its completion
  // (which moves the level number on to 6 without a reload), a horror contact starts no axe scene.
  start(5);
  touch("ChangingTable");
  ASSERT_EQ(objectives(), kNewDiaper);
  obj("Flow").getComponent<GamePlayManager>()->LevelComplete();
  ASSERT_EQ(GameConstants::activeLevel, 6);
  touch("Horror1");
  EXPECT_TRUE(active("Baby"));
  EXPECT_FALSE(active("Items/HorrorBaby5"));
  EXPECT_EQ(timesListed(kAngry), 0);
}

TEST_F(BabyTest, EarlyChangingTableContactUsesUpTheDiaperEvent) {
  struct Case {
    int level;
    const char* diaper;
  };
  for (const Case& c : {Case{9, "Items/Diaper8"}, Case{11, "Items/Diaper10"}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    start(c.level);
    touch("ChangingTable");  // before the bottle: F is not set
    GameConstants::firstObjectiveCleared = true;
    touch("ChangingTable");
    EXPECT_FALSE(active(c.diaper));
    EXPECT_EQ(timesListed(kNewDiaper), 0);
  }
}

TEST_F(BabyTest, CompleteEndsTheLevelThroughTheLevelFlow) {
  start(2);
  world.prefs().setInt(GameConstants::unlockedLevels, 2);
  obj("Baby").getComponent<Baby>()->invoke("complete", 0.5f);
  frames(30);
  EXPECT_TRUE(completed());
  EXPECT_EQ(world.prefs().getInt(GameConstants::unlockedLevels, 0), 3);
}

}  // namespace
}  // namespace nn::reacttest

// The scripted scenes of the later levels: the fresh diapers, the possessed baby and the axe, the
// slamming bedroom door, and the light switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/animator.h"
#include "game/interaction/pickable_item.h"
#include "level_flow_support.h"

namespace nn::flowtest {
namespace {

using LevelEventsTest = FlowTest;

// Runs each diaper event on a fresh world, then adds one more objective to show that the event
// leaves a list which can still grow.
TEST_F(LevelEventsTest, DiaperEventsReplaceTheObjectiveListAndShowTheDiaper) {
  struct Case {
    // The level number is one above the number in the method and item names: level 5 goes with
    // setLevel4Diaper and Items/Diaper4.
    int level;
    void (GamePlayManager::*event)();
    const char* diaper;
  };
  const Case cases[] = {{5, &GamePlayManager::setLevel4Diaper, "Items/Diaper4"},
                        {9, &GamePlayManager::setLevel8Diaper, "Items/Diaper8"},
                        {11, &GamePlayManager::setLevel10Diaper, "Items/Diaper10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The fixture resets the shared state only around the whole test, so each pass of the loop
    // does it again. It has to come before FlowWorld is built, because the reset clears the game
    // world pointer that the FlowWorld constructor sets.
    StateReset::reset();
    FlowWorld w(dir);
    w.startLevel(c.level);
    GamePlayManager& flow = w.flow();
    // Gives the list an entry to lose: had the event appended instead of replaced, this text would
    // still be there, greyed, in the next check.
    flow.setObjective("Ewwww! Pick Up Baby");
    (flow.*c.event)();
    EXPECT_EQ(w.hud(), "Find New Diaper for Baby!");
    EXPECT_TRUE(w.active(c.diaper));
    EXPECT_EQ(w.arrowTarget(), &w.obj(c.diaper));
    // Later objectives go below the new list.
    flow.setObjective("Use it!");
    // setObjective wraps everything already listed in one grey tag and puts the new text on the
    // line below.
    EXPECT_EQ(w.hud(), "<color=grey>Find New Diaper for Baby!</color>\nUse it!");
  }
}

// Checks markers that must be off as well as those that must be on, so an event that merely
// switched everything on would fail.
TEST_F(LevelEventsTest, LevelFiveDiaperMovesTheMarkersOn) {
  FlowWorld w(dir);
  w.startLevel(5);
  w.flow().setLevel4Diaper();
  EXPECT_TRUE(w.active("Items/Diaper4Dest"));
  EXPECT_FALSE(w.active("House/ChangingTable/TableDest"));
  EXPECT_TRUE(w.active("Steps/S5a"));
  EXPECT_FALSE(w.active("Steps/S5b"));
  EXPECT_TRUE(w.active("Steps/S5c"));
  EXPECT_FALSE(w.active("Steps/S5d"));
}

// The end method runs on the state the start method left, so the two calls must stay in this order
// within one world.
TEST_F(LevelEventsTest, AxeScenesSwapTheBabyForThePossessedOneAndBack) {
  struct Case {
    int level;
    void (GamePlayManager::*start)();
    void (GamePlayManager::*end)();
    const char* horror;
    const char* axe;
    bool markers;  // level 6 also moves the markers and shows the baby's marker again
  };
  const Case cases[] = {{6, &GamePlayManager::setLevel5AxeScene, &GamePlayManager::level5EndScene, "Items/HorrorBaby5",
                         "Items/Axe5", true},
                        {10, &GamePlayManager::setLevel9AxeScene, &GamePlayManager::level9EndScene, "Items/HorrorBaby9",
                         "Items/Axe9", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StateReset::reset();
    FlowWorld w(dir);
    w.startLevel(c.level);
    GamePlayManager& flow = w.flow();
    // With the marker off beforehand, finding it on after the end scene proves that level 6
    // switched it on, and finding it off proves that level 10 left it alone.
    w.obj("BabyDest").setActive(false);  // the baby was picked up: its marker is off

    (flow.*c.start)();
    EXPECT_FALSE(w.active("Baby"));
    EXPECT_TRUE(w.active(c.horror));
    EXPECT_TRUE(w.active(c.axe));
    EXPECT_EQ(w.arrowTarget(), &w.obj(c.axe));
    EXPECT_EQ(w.hud(), "<color=grey>Pick Up the Baby!</color>\nBaby is Angry! Find Magic Calming Axe!");
    if (c.markers) {
      EXPECT_TRUE(w.active("Items/Axe5Dest"));
      EXPECT_FALSE(w.active("Steps/S6b"));
      EXPECT_TRUE(w.active("Steps/S6c"));
    }
    // Pins the flag as false before the end scene, so the true expected later for level 10 can
    // only come from the end method.
    EXPECT_FALSE(GameConstants::firstObjectiveCleared);

    (flow.*c.end)();
    GameObject& baby = w.obj("Baby");
    GameObject& horror = w.obj(c.horror);
    EXPECT_TRUE(baby.activeInHierarchy());
    EXPECT_FALSE(horror.activeInHierarchy());
    // The baby must come back where the possessed one stood and face the same way. The inactive
    // object can still be looked up and keeps its position.
    EXPECT_LT(distance(baby.position(), horror.position()), 1e-4f);
    EXPECT_LT(distance(baby.forward(), horror.forward()), 1e-4f);
    EXPECT_EQ(w.arrowTarget(), &w.obj("House/Bed"));
    // Each new objective greys the whole text above it, so with the third one the first line sits
    // inside two grey tags.
    EXPECT_EQ(w.hud(),
              "<color=grey><color=grey>Pick Up the Baby!</color>\nBaby is Angry! Find Magic Calming Axe!</color>\n"
              "Baby is Sleepy! PickUp and Drop in Bed!");
    // Level 6 shows the baby's marker again; level 10 instead lets the bed end the level.
    EXPECT_EQ(w.active("BabyDest"), c.markers);
    EXPECT_EQ(GameConstants::firstObjectiveCleared, !c.markers);
  }
}

// Closing locks the door and brings out the key; opening then undoes the lock and moves the arrow
// and the objective on to a target that differs by level.
TEST_F(LevelEventsTest, TheBedroomDoorLocksUntilTheKeyOpensIt) {
  struct Case {
    int level;
    void (GamePlayManager::*close)();
    void (GamePlayManager::*open)();
    const char* key;
    const char* openedObjective;
    const char* openedArrow;
  };
  const Case cases[] = {{7, &GamePlayManager::closeLevel6Door, &GamePlayManager::openLevel6Door, "Items/Key6",
                         "Now Pick Baby Up and Calm Him Down!", "Baby"},
                        {11, &GamePlayManager::closeLevel10Door, &GamePlayManager::openLevel10Door, "Items/Key10",
                         "Baby is Hungry, Find Milk Bottle", "Items/Bottle10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StateReset::reset();
    FlowWorld w(dir);
    w.startLevel(c.level);
    GamePlayManager& flow = w.flow();
    GameObject& door = w.obj("House/Door");
    auto& item = *door.getComponent<PickableItem>();
    auto& anim = *door.getComponent<Animator>();

    (flow.*c.close)();
    // Here isOpen is true after the close method and false after the open one, in the animator and
    // the item alike. Go by these values, not by the flag's name, when changing the door.
    EXPECT_TRUE(anim.getBool("isOpen"));
    EXPECT_TRUE(item.isOpen);
    EXPECT_TRUE(item.isLocked);
    EXPECT_EQ(item.actionTxt, "Open Door");
    EXPECT_TRUE(w.active(c.key));
    EXPECT_EQ(w.arrowTarget(), &w.obj(c.key));
    EXPECT_EQ(w.hud(), "<color=grey>Baby is Crying! Pick Up the Baby</color>\nFind Bed Room Door Key!");

    (flow.*c.open)();
    EXPECT_FALSE(anim.getBool("isOpen"));
    EXPECT_FALSE(item.isOpen);
    EXPECT_FALSE(item.isLocked);
    EXPECT_EQ(item.actionTxt, "Close Door") << "the caption tells what the next press does";
    EXPECT_EQ(w.arrowTarget(), &w.obj(c.openedArrow));
    EXPECT_EQ(w.hud(), std::string("<color=grey><color=grey>Baby is Crying! Pick Up the Baby</color>\n"
                                   "Find Bed Room Door Key!</color>\n") +
                           c.openedObjective);
  }
}

TEST_F(LevelEventsTest, TheLightSwitchFlipsEveryHouseLightTogether) {
  FlowWorld w(dir);
  w.startLevel(3);
  // Starts the lamps unequal, Lamp1 on and Lamp2 off. The first toggle must leave both off,
  // whereas inverting each lamp would turn Lamp2 on.
  w.obj("House/Lamp2").setActive(false);  // one already off: the switch sets, it does not invert each
  w.flow().toggleLights();
  EXPECT_FALSE(w.active("House/Lamp1"));
  EXPECT_FALSE(w.active("House/Lamp2"));
  w.flow().toggleLights();
  EXPECT_TRUE(w.active("House/Lamp1"));
  EXPECT_TRUE(w.active("House/Lamp2"));
  w.flow().toggleLights();
  EXPECT_FALSE(w.active("House/Lamp1"));
}

TEST_F(LevelEventsTest, EventsRunByNameAsTheirCallersScheduleThem) {
  FlowWorld w(dir);
  w.startLevel(7);
  // The method is named by a string, so the compiler won't notice if it is renamed; this test
  // will.
  w.flow().invoke("closeLevel6Door", 0.5f);
  // 0.6 s makes 30 frames of 0.02 s, which carries the clock past the 0.5 s delay with a few
  // frames to spare.
  w.run(0.6);
  EXPECT_TRUE(w.obj("House/Door").getComponent<PickableItem>()->isLocked);
  EXPECT_TRUE(w.active("Items/Key6"));
}

}  // namespace
}  // namespace nn::flowtest

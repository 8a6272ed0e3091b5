// The level setup: what each of the eleven levels switches on, writes and points at when the
// gameplay scene starts, test mode, and levels that cannot or must not be set up.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/outline.h"
#include "level_flow_support.h"

namespace nn::flowtest {
namespace {

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_LT(distance(a, b), 1e-3f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                   << b.y << ", " << b.z << ")";
}
// Two rotations are the same when they turn the axes the same way.
void expectSameRotation(Quat a, Quat b, const std::string& what) {
  expectNear(a * Vec3{0, 0, 1}, b * Vec3{0, 0, 1}, what + " forward");
  expectNear(a * Vec3{0, 1, 0}, b * Vec3{0, 1, 0}, what + " up");
}

struct SetupCase {
  int level;
  const char* hud;
  const char* panel;
  const char* arrow;     // path of the arrow's target
  bool marker;           // the baby's destination marker switched on
  bool outline;          // the baby's outline switched on
  bool cry;              // the baby's "cry" parameter and the crying sound
  bool gas;              // the baby's gas cloud
  const char* babySpot;  // where the baby is moved, or null
  bool localAngles;      // the player takes the marker's local angles
};

const SetupCase kLevels[] = {
    {1, "Pick Up the Baby!", "Pick Up the Baby!", "Baby", true, true, false, false, nullptr, false},
    {2, "Find Pacifier for Baby!", "Find & Give Pacifier for Baby!", "Items/Pacifier1", false, false, false, false,
     nullptr, false},
    {3, "Pick Up the Baby!", "Pick Up the Baby!", "Baby", true, true, false, false, nullptr, false},
    {4, "Baby is Hungry! Find Milk Bottle!", "Baby is Hungry!Find & Give Milk Bottle to Baby!", "Items/Bottle3", false,
     false, false, false, nullptr, true},
    {5, "Pick Up the Baby", "Pick Up the Baby!", "Baby", true, true, true, true, nullptr, false},
    {6, "Pick Up the Baby!", "Pick Up the Baby!", "Baby", true, true, false, false, nullptr, false},
    {7, "Baby is Crying! Pick Up the Baby", "Baby is Crying! Pick Up the Baby", "Baby", false, true, true, false,
     "Spots/BabySP6", false},
    {8, "Find Pacifier for Baby!", "Find & Give Pacifier for Baby!", "Items/Pacifier7", false, false, false, false,
     nullptr, false},
    {9, "Baby is Hungry! Find Milk Bottle!", "Baby is Hungry! Find & Give Milk Bottle to Baby!", "Items/Bottle8", false,
     false, false, false, nullptr, false},
    {10, "Pick Up the Baby!", "Pick Up the Baby!", "Baby", false, true, false, false, nullptr, false},
    {11, "Baby is Crying! Pick Up the Baby", "Baby is Crying! Pick Up the Baby", "Baby", false, true, true, false,
     "Spots/BabySP6", false},
};

using LevelSetupTest = FlowTest;

TEST_F(LevelSetupTest, EachLevelBuildsItsGroupTextsArrowPlayerAndBaby) {
  for (const SetupCase& c : kLevels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StateReset::reset();
    FlowWorld w(dir);
    const Vec3 babyScenePos = Vec3{0, 0.5f, 5};
    w.startLevel(c.level);

    for (int k = 1; k <= 11; ++k) EXPECT_EQ(w.active("Levels/L" + std::to_string(k)), k == c.level) << "group " << k;
    EXPECT_EQ(w.hud(), c.hud);
    EXPECT_TRUE(w.active("Canvas/ObjectivePanel"));
    EXPECT_EQ(w.obj("Canvas/ObjectivePanel/Text").getComponent<Text>()->text, c.panel);
    EXPECT_EQ(w.arrowTarget(), &w.obj(c.arrow));

    GameObject& baby = w.obj("Baby");
    EXPECT_EQ(w.active("BabyDest"), c.marker);
    EXPECT_EQ(w.obj("Baby/Body").getComponent<Outline>()->enabled(), c.outline);
    EXPECT_EQ(baby.getComponent<Animator>()->getBool("cry"), c.cry);
    EXPECT_EQ(w.obj("Sounds/Cry").getComponent<AudioSource>()->isPlaying(), c.cry);
    EXPECT_EQ(w.active("Baby/Gas"), c.gas);
    if (c.babySpot) {
      expectNear(baby.position(), w.obj(c.babySpot).position(), "baby position");
      expectSameRotation(baby.rotation(), w.obj(c.babySpot).rotation(), "baby rotation");
    } else {
      expectNear(baby.position(), babyScenePos, "baby position");
    }

    // The player stands under a rig turned by 30 degrees, so local and world angles differ.
    GameObject& player = w.obj("Rig/Player");
    GameObject& start = w.obj("Starts/S" + std::to_string(c.level));
    expectNear(player.position(), start.position(), "player position");
    if (c.localAngles)
      expectSameRotation(player.rotation(), Quat::euler({0, 30.0f + 10.0f * c.level, 0}), "player rotation");
    else
      expectSameRotation(player.rotation(), start.rotation(), "player rotation");
    EXPECT_TRUE(w.lines(LogLevel::error).empty()) << w.lines(LogLevel::error).front();
  }
}

TEST_F(LevelSetupTest, LevelNumbersOutsideTheElevenSetUpNothing) {
  for (int level : {0, 12, -3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    StateReset::reset();
    FlowWorld w(dir);
    w.startLevel(level);
    for (int k = 1; k <= 11; ++k) EXPECT_FALSE(w.active("Levels/L" + std::to_string(k)));
    EXPECT_EQ(w.hud(), "(objectives)");
    EXPECT_FALSE(w.active("Canvas/ObjectivePanel"));
    EXPECT_EQ(w.arrowTarget(), nullptr);
    expectNear(w.obj("Rig/Player").position(), Vec3{}, "player position");
    EXPECT_TRUE(w.lines(LogLevel::error).empty());
  }
}

TEST_F(LevelSetupTest, TestModeBuildsItsOwnLevelWhateverWasChosen) {
  FlowWorld w(dir, "game_flow_minimal");
  w.startLevel(7);  // the level selection's choice
  EXPECT_EQ(GameConstants::activeLevel, 2);
  EXPECT_TRUE(w.active("L2"));
  EXPECT_FALSE(w.active("L1"));
  EXPECT_EQ(w.hud(), "Find Pacifier for Baby!");
  EXPECT_EQ(w.arrowTarget(), &w.obj("Pacifier"));
  expectNear(w.obj("Player").position(), Vec3{2, 0, 2}, "player position");
  // The level flow saw the test level too.
  EXPECT_EQ(eventCount("level_start_level_2"), 1);
  EXPECT_EQ(eventCount("level_start_level_7"), 0);
}

TEST_F(LevelSetupTest, AMissingEntryStopsTheSetupWithTheEarlierStepsDone) {
  // The minimal scene has three level groups but only two start markers.
  FlowWorld w(dir, "game_flow_minimal");
  w.startLevel(2);
  GameConstants::activeLevel = 3;
  try {
    w.setup().loadLevel();
    ADD_FAILURE() << "level 3 has no start marker";
  } catch (const NullReference& e) {
    EXPECT_NE(std::string(e.what()).find("startingPoints has 2 entries"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(w.active("L3"));
  EXPECT_EQ(w.hud(), "Pick Up the Baby!");
  EXPECT_EQ(w.arrowTarget(), &w.obj("Baby"));
  EXPECT_TRUE(w.active("BabyDest"));
  EXPECT_TRUE(w.obj("Baby/Body").getComponent<Outline>()->enabled());
  expectNear(w.obj("Player").position(), Vec3{2, 0, 2}, "player stays");
}

}  // namespace
}  // namespace nn::flowtest

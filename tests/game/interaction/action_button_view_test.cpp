// The action button on the real gameplay scene, as a player meets it: in full within the hand's
// reach, dimmed with "move closer" when only in sight, and with a full hand the words of what the
// press will really do beside the caption, which keeps its own text.
#include <gtest/gtest.h>

#include <string>

#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

class ActionButtonTest : public GamePlayTest {
 protected:
  std::string caption() { return ok("get Canvas/HUD/ActionButton/Caption")["text"]; }
  std::string hint() { return ok("get Canvas/HUD/ActionButton/Hint")["text"]; }
  /// The caption's opacity, text and plate together.
  float captionAlpha() {
    const Text& t = *world->find("Canvas/HUD/ActionButton/Caption")->getComponent<Text>();
    EXPECT_FLOAT_EQ(t.color.a / t.backdrop.a, 1.0f / (236.0f / 255.0f)) << "the plate dims with the text";
    return t.color.a;
  }
  void aimAt(const std::string& path, double dist) {
    goTo(path, dist);
    ok("step 2");
  }
  bool inHand(const std::string& path) { return parentOf(path).rfind("Player/Camera/slot", 0) == 0; }
};

TEST_F(ActionButtonTest, ReachDecidesBetweenFullAndDimmedWithMoveCloser) {
  startLevel(4);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  ok("step");
  struct Case {
    double dist;
    const char* hint;
    bool full;
    bool pressTakes;
  };
  // 2.5 units is the reach of the hand, counted from the eye to where the ray meets the bottle.
  for (const Case& c :
       {Case{6.0, "move closer", false, false}, Case{3.2, "move closer", false, false}, Case{1.2, "", true, true}}) {
    SCOPED_TRACE(c.dist);
    aimAt("@LevelManager.lvl3Bottle", c.dist);
    EXPECT_EQ(caption(), "Pick Up Bottle") << "the caption keeps its text at any distance in sight";
    EXPECT_EQ(hint(), c.hint);
    EXPECT_EQ(captionAlpha() == 1.0f, c.full);
    press();
    ok("step");
    EXPECT_EQ(inHand("@LevelManager.lvl3Bottle"), c.pressTakes) << "the look promised what the press does";
  }
  EXPECT_EQ(hint(), "Drop Bottle") << "a full hand aimed at the shelf only drops";
}

TEST_F(ActionButtonTest, AFullHandShowsWhatThePressWillDoAndThePressDoesIt) {
  startLevel(4);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  ok("step");
  aimAt("@LevelManager.lvl3Bottle", 1.2);
  press();
  ok("step");
  ASSERT_TRUE(inHand("@LevelManager.lvl3Bottle"));

  // The door is aimed at with its own caption, but the bottle is only dropped there.
  aimAt("House/Hallway/NurseryDoor", 1.5);
  EXPECT_EQ(hint(), "Drop Bottle");
  EXPECT_EQ(captionAlpha(), 1.0f);

  // From across the room the baby takes the bottle: a full hand acts at aiming range.
  aimAt("@GamePlayManager.baby", 4);
  EXPECT_EQ(caption(), "Pick Up Baby") << "the caption's own text stays";
  EXPECT_EQ(hint(), "Give Bottle");
  EXPECT_EQ(captionAlpha(), 1.0f);
  press();
  ok("step");
  EXPECT_FALSE(inHand("@LevelManager.lvl3Bottle"));
  EXPECT_EQ(hint(), "move closer") << "the hand is empty again, the baby beyond its reach";
}

TEST_F(ActionButtonTest, TheBabyInHandAimedAtAnotherItemSaysDropBabyAndDropsIt) {
  startLevel(3);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  ok("step");
  aimAt("@GamePlayManager.baby", 1.2);
  press();
  ok("step");
  ASSERT_TRUE(inHand("@GamePlayManager.baby"));
  aimAt("House/Hallway/NurseryDoor", 1.5);
  EXPECT_EQ(hint(), "Drop Baby");
  press();
  ok("step");
  EXPECT_FALSE(inHand("@GamePlayManager.baby"));
}

}  // namespace
}  // namespace nn::gameplaytest

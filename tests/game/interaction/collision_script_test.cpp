/*
 * Drives contacts between named objects of the house scene and checks what they leave behind: the
 * door's lock, the objective list, the log and which objects are switched on. Each scenario starts
 * a level first, then touches a trigger or a solid block, since the level number decides whether
 * the door event runs. The trigger answers in levels 7 and 11, the solid block in 7 but not in 11.
 */
#include "game/interaction/collision_script.h"

#include <gtest/gtest.h>

#include "game/react_test_support.h"

namespace nn::reacttest {
namespace {

constexpr const char* kKey = "Find Bed Room Door Key!";

using CollisionScriptTest = HouseTest;

TEST_F(CollisionScriptTest, PlayerEnteringTheTriggerLocksTheDoorInLevels7And11) {
  struct Case {
    int level;
    const char* key;  // the key the door event shows; null: no event
  };
  const Case cases[] = {{7, "Items/Key6"}, {11, "Items/Key10"}, {6, nullptr}, {8, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    start(c.level);
    touch("DoorTrigger", "Player");
    // In levels 7 and 11 the first touch has already switched the trigger off, so the prompt must
    // still be listed once, not twice.
    touch("DoorTrigger", "Player");
    EXPECT_EQ(doorLocked(), c.key != nullptr);
    EXPECT_EQ(timesListed(kKey), c.key ? 1 : 0);
    EXPECT_EQ(active("DoorTrigger"), c.key == nullptr);
    if (c.key) {
      EXPECT_TRUE(active(c.key));
    }
    // With the check above, this proves that level 7 shows Key6 without Key10, and level 11 the
    // reverse.
    EXPECT_FALSE(active("Items/Key6") && active("Items/Key10"));
  }
}

TEST_F(CollisionScriptTest, OnlyThePlayerSetsTheTriggerOff) {
  start(7);
  // The object keeps its name and loses just its tag, so the tag is what identifies the player.
  obj("Player").setTag("Untagged");
  touch("DoorTrigger", "Player");
  touch("DoorTrigger");  // the carried baby passing the doorway
  EXPECT_FALSE(doorLocked());
  EXPECT_TRUE(active("DoorTrigger"));
}

TEST_F(CollisionScriptTest, Level7DoorEventRunsOnceFromEachPath) {
  // The player in the doorway and the carried baby bumping into horror objects each have their
  // own one-shot: both fire, so the door event runs twice in all.
  start(7);
  touch("DoorTrigger", "Player");
  ASSERT_EQ(timesListed(kKey), 1);
  touch("Horror1");
  EXPECT_EQ(timesListed(kKey), 2);
  EXPECT_FALSE(active("Horror1"));
  // Both one-shots are spent by now, so Horror2 stays on and the count stays at 2.
  touch("Horror2");
  touch("DoorTrigger", "Player");
  EXPECT_EQ(timesListed(kKey), 2);
  EXPECT_TRUE(active("Horror2"));
  EXPECT_TRUE(doorLocked());
  EXPECT_TRUE(active("Items/Key6"));
}

TEST_F(CollisionScriptTest, SolidContactLogsEveryTouchAndKnowsOnlyLevel7) {
  auto logged = [this] {
    int n = 0;
    for (const LogLine& line : world.log().lines()) n += line.text == "this: DoorBlock other: Player";
    return n;
  };
  start(11);
  touch("DoorBlock", "Player");
  touch("DoorBlock", "Player");
  EXPECT_EQ(logged(), 2);
  EXPECT_FALSE(doorLocked());
  EXPECT_TRUE(active("DoorBlock"));

  start(7);
  // Counting from here keeps the check independent of lines logged during the level 11 part.
  const int before = logged();
  touch("DoorBlock", "Player");
  EXPECT_EQ(logged(), before + 1);
  EXPECT_TRUE(doorLocked());
  EXPECT_EQ(timesListed(kKey), 1);
  EXPECT_FALSE(active("DoorBlock"));
}

TEST_F(CollisionScriptTest, SwitchedOffTriggerGetsNoContacts) {
  struct Case {
    const char* what;
    bool objectActive, componentEnabled;
  };
  // Each case turns off one switch and leaves the other on, showing that either alone is enough to
  // stop the event.
  const Case cases[] = {{"object inactive", false, true}, {"component disabled", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(7);
    obj("DoorTrigger").setActive(c.objectActive);
    obj("DoorTrigger").getComponent<CollisionScript>()->setEnabled(c.componentEnabled);
    touch("DoorTrigger", "Player");
    EXPECT_FALSE(doorLocked());
    EXPECT_EQ(timesListed(kKey), 0);
  }
}

}  // namespace
}  // namespace nn::reacttest

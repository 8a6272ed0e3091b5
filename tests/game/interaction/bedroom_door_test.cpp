// The nursery door on the real scene, pressed the way a player presses it: the unlocked door swings
// the other way on every press and its caption tells which way the next press goes, so however
// often it is pressed the player can always get into the nursery again, and every level that needs
// the nursery is still won.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/autoplay/autoplay_level.h"
#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

using Outcome = LevelAutoplay::Outcome;

constexpr const char* kDoor = "@LevelManager.lvl6BedRoomDoor";

class BedroomDoorTest : public GamePlayTest {
 protected:
  std::string doorCaption() { return field(kDoor, "PickableItem.actionTxt"); }
  bool doorShut() { return ok(std::string("param ") + kDoor + " isOpen")["value"]; }
  /// What the action button says when the player looks at the door (it has swung since the last aim).
  std::string buttonCaption() {
    ok(std::string("aim ") + kDoor);
    return ok("get @SimpleGrabSystem.ActionTxtToShow")["text"];
  }

  /// Aims at the door from where the player stands, presses and lets it swing.
  void pressDoor() {
    ok(std::string("aim ") + kDoor);
    press();
    ok("step 45");
  }

  /// Runs the bot until it has a result or `done` holds; false when `seconds` of game time pass first.
  bool playUntil(LevelAutoplay& bot, double seconds, const std::function<bool()>& done) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      if (bot.step() != Outcome::Playing) return done();
      world->frame(1.0 / 60);
    }
    return false;
  }
};

TEST_F(BedroomDoorTest, EveryPressSwingsTheUnlockedDoorTheOtherWayAndTheCaptionSaysWhich) {
  startLevel(3);
  ok(std::string("walk ") + kDoor + " 1.5");
  EXPECT_FALSE(doorShut());
  EXPECT_EQ(buttonCaption(), "Close Door");

  pressDoor();
  EXPECT_TRUE(doorShut());
  EXPECT_EQ(doorCaption(), "Open Door");
  EXPECT_EQ(buttonCaption(), "Open Door");
  json shutOut = console->execute("walk @LevelManager.lvl2Bed");
  EXPECT_EQ(shutOut.value("error", ""), "walk: no path to @LevelManager.lvl2Bed") << "the shut door holds the way";

  pressDoor();
  EXPECT_FALSE(doorShut());
  EXPECT_EQ(buttonCaption(), "Close Door");
  ok("walk @LevelManager.lvl2Bed");
  EXPECT_EQ(objectives(), "Pick Up the Baby!") << "the door is no objective of level 3";
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

// Levels whose way leads through the nursery door. Levels 7 and 11 slam and lock it first; there the
// presses come once the key has opened it again.
TEST_F(BedroomDoorTest, ALevelThatNeedsTheNurseryIsStillWonHoweverOftenTheOpenDoorIsPressed) {
  const int levels[] = {2, 3, 5, 6, 7, 8, 9, 10, 11};
  const int pressCounts[] = {1, 2, 3};
  for (int level : levels) {
    for (int presses : pressCounts) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(presses) + " presses");
      const size_t logFrom = world->log().size();
      const size_t eventsFrom = events().size();
      ok("setpref unlockedLevels " + std::to_string(level));
      startLevel(level);
      if (level == 7 || level == 11) {
        LevelAutoplay bot(*world);
        bool locked = false;
        ASSERT_TRUE(playUntil(bot, 120,
                              [&] {
                                const bool now = field(kDoor, "PickableItem.isLocked");
                                locked |= now;
                                return locked && !now;
                              }))
            << "the key never opened the door: " << bot.reason();
        ok("step 45");
      }
      ok(std::string("walk ") + kDoor + " 1.5");
      for (int i = 0; i < presses; ++i) {
        const bool wasShut = doorShut();
        pressDoor();
        ASSERT_NE(doorShut(), wasShut) << "press " << i + 1 << " did not reach the door";
      }
      // A player who finds the door shut opens it: the caption says so and one press does it.
      if (doorShut()) {
        EXPECT_EQ(buttonCaption(), "Open Door");
        pressDoor();
      }
      EXPECT_FALSE(doorShut());
      EXPECT_EQ(buttonCaption(), "Close Door");

      LevelAutoplay bot(*world);
      ASSERT_TRUE(playUntil(bot, 240, [&] { return bot.outcome() != Outcome::Playing; }));
      EXPECT_EQ(bot.outcome(), Outcome::Complete) << bot.reason();
      std::vector<std::string> sent = ok("events " + std::to_string(eventsFrom))["events"];
      EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_complete_level_" + std::to_string(level)), 1);
      EXPECT_EQ(problems(logFrom), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace nn::gameplaytest

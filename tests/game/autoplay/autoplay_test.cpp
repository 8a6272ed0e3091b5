// The autoplay bot's decisions on the real gameplay scene: what it does with a held item the target
// does not want, how it walks around a demon spot, that it reports a hopeless level as stuck instead
// of playing on forever, and how it moves from level to level through the panels.
#include "game/autoplay/autoplay.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/gameplay_test_support.h"
#include "game/horror/horror_demon.h"
#include "game/level/game_play_manager.h"
#include "game/navigation/navigation.h"
#include "game/navigation/player_walk.h"

namespace nn::gameplaytest {
namespace {

using Outcome = LevelAutoplay::Outcome;

class AutoplayTest : public GamePlayTest {
 protected:
  /// Runs frames under the bot until it has a result, `done` holds or `seconds` of game time pass;
  /// `each` sees every frame.
  Outcome play(LevelAutoplay& bot, double seconds, const std::function<bool()>& done = {},
               const std::function<void()>& each = {}, int fps = 60) {
    for (int i = 0; i < seconds * fps; ++i) {
      Outcome o = bot.step();
      if (o != Outcome::Playing || (done && done())) return o;
      world->frame(1.0 / fps);
      if (each) each();
    }
    return Outcome::Playing;
  }

  /// The path of what `o` hangs from ("" for a root).
  static std::string parentOf(const GameObject& o) { return o.parent() ? o.parent()->path() : ""; }
  void pointArrowAt(const std::string& path) { ok("call GamePlayManager.setArrowTarget \"" + path + "\""); }
};

TEST_F(AutoplayTest, AHeldItemTheTargetDoesNotWantIsLetGoByThePressThenTheTargetTaken) {
  startLevel(4);
  GameObject* chair = world->find("House/Nursery/RockingChair");
  GameObject* bottle = world->find(ok("get @LevelManager.lvl3Bottle")["path"]);
  ASSERT_TRUE(chair && bottle);
  ok("teleport House/Nursery/RockingChair");
  press();
  ASSERT_EQ(parentOf(*chair), "Player/Camera/slot2");

  LevelAutoplay bot(*world);
  play(bot, 60, [&] { return parentOf(*bottle) == "Player/Camera/slot2"; });
  EXPECT_EQ(parentOf(*bottle), "Player/Camera/slot2") << "the bot never took the bottle";
  EXPECT_EQ(parentOf(*chair), "") << "the chair went down on the way";
  EXPECT_EQ(bot.presses(), 2) << "one press lets go of the chair, the next takes the bottle";
  EXPECT_EQ(play(bot, 60), Outcome::Complete) << bot.reason();
}

TEST_F(AutoplayTest, TheBabyLetGoOfOnTheWayIsFetchedForTheBedTheArrowShows) {
  startLevel(3);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  ok("teleport @GamePlayManager.baby");
  press();
  GameObject* baby = world->find(ok("get @GamePlayManager.baby")["path"].get<std::string>());
  ASSERT_NE(baby, nullptr);
  ASSERT_EQ(parentOf(*baby), "Player/Camera/slot");
  ok("call CharacterController.setPitch -80");
  press();  // at the floor: lets go of the baby, far from its bed
  ASSERT_EQ(parentOf(*baby), "");
  EXPECT_EQ(field("Player/Camera", "FollowArrow.target"), "House/Nursery/BabyBed");

  LevelAutoplay bot(*world);
  EXPECT_EQ(play(bot, 60), Outcome::Complete) << bot.reason();
  EXPECT_EQ(bot.presses(), 2) << "one press takes the baby up again, the next lays it in its bed";
}

TEST_F(AutoplayTest, ADemonSpotAcrossTheStraightWayIsWalkedAround) {
  startLevel(1);
  // The level's demon spot moved into the parents' bedroom, between the player and the wardrobe.
  auto* demon = static_cast<HorrorDemon*>(world->findComponent(World::typeOf<HorrorDemon>()));
  ASSERT_NE(demon, nullptr);
  demon->object().setPosition({11.5f, 0, 8.0f});
  ok("move 14.5 0 8.0");
  pointArrowAt("House/BedRoom/Wardrobe");
  PlayerRig rig = PlayerRig::find(*world);
  NavGrid grid(*world, rig.navSettings());
  Vec3 wardrobe = aimPoint(*world->find("House/BedRoom/Wardrobe"));
  ASSERT_FALSE(grid.clearLine(rig.player->position(), {wardrobe.x, 0, wardrobe.z}))
      << "the spot must lie across the straight way for this test to mean anything";

  LevelAutoplay bot(*world);
  bool lingered = false;
  play(
      bot, 30, [&] { return bot.presses() > 0; },
      [&] { lingered |= field("@HorrorDemon", "HorrorDemon.isNear").get<bool>(); });
  EXPECT_FALSE(lingered) << "the walk went through the demon spot";
  EXPECT_EQ(bot.presses(), 1);
  ok("step 2");
  EXPECT_EQ(field("House/BedRoom/Wardrobe", "PickableItem.isOpen"), true) << "the press did not reach the wardrobe";
}

TEST_F(AutoplayTest, AHopelessLevelIsReportedStuckInBoundedTime) {
  struct Case {
    const char* target;
    const char* reason;
  } cases[] = {
      {"Nowhere", "no way to Nowhere"},                        // outside the house
      {"House/Hallway/FrontDoor", "nothing changed for 8 s"},  // reachable, ignores the button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    startLevel(1);
    world->createObject("Nowhere")->setPosition({30, 1, 30});
    pointArrowAt(c.target);
    LevelAutoplayOptions options;
    options.stuckSeconds = 8;
    LevelAutoplay bot(*world, options);
    EXPECT_EQ(play(bot, 40), Outcome::Stuck);
    EXPECT_NE(bot.reason().find(c.reason), std::string::npos) << bot.reason();
    EXPECT_LT(bot.seconds(), 12.0);
    EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel"));
  }
}

TEST_F(AutoplayTest, EveryAcceptedFrameRateWins) {
  // The ends of the accepted range: a frame of a third of a game second strides past the walk's
  // end points, and at a thousand frames a turn step is smaller than the aiming tolerance. Level 4
  // carries the bottle across the house to the baby, where a press while still turning lets go of it.
  struct Case {
    int level, fps;
  } cases[] = {{3, 1}, {4, 2}, {4, 6}, {4, 1000}, {3, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.fps) + " fps");
    startLevel(c.level);
    LevelAutoplay bot(*world);
    EXPECT_EQ(play(bot, 200, {}, {}, c.fps), Outcome::Complete) << bot.reason();
    EXPECT_LE(bot.presses(), 4) << "only the presses a player needs";
  }
}

TEST_F(AutoplayTest, TheVariationChangesTheWayAndRepeatsForTheSameSeed) {
  // Where the player stood each game second of a level played with `variation` in a fresh world
  // (a world that played before has its clocks and physics steps elsewhere).
  auto trail = [&](std::uint64_t variation) {
    TearDown();
    SetUp();
    startLevel(1);
    LevelAutoplayOptions options;
    options.variation = variation;
    LevelAutoplay bot(*world, options);
    std::vector<Vec3> at;
    int frames = 0;
    const Outcome o = play(bot, 60, {}, [&] {
      if (++frames % 60 == 0) at.push_back(world->findWithTag("Player")->position());
    });
    EXPECT_EQ(o, Outcome::Complete) << "variation " << variation << ": " << bot.reason();
    return at;
  };
  const std::vector<Vec3> plain = trail(0);
  EXPECT_EQ(trail(0), plain) << "the plain way repeats";
  const std::vector<Vec3> seven = trail(7);
  EXPECT_EQ(trail(7), seven) << "a seed repeats its way";
  EXPECT_NE(seven, plain);
  EXPECT_NE(trail(8), seven);
  // A run's levels each draw their own variation, and no seed other than 0 plays the plain way.
  EXPECT_NE(levelVariation(7, 1), levelVariation(7, 2));
  EXPECT_NE(levelVariation(7, 1), levelVariation(8, 1));
  for (std::uint64_t seed : {1ull, 2ull, 0xFFFFFFFFFFFFFFFFull}) EXPECT_NE(levelVariation(seed, 11), 0u);
}

TEST_F(AutoplayTest, ARunMovesOnByTheNextLevelButtonPastTheRateUsOffer) {
  startLevel(1);
  AutoplayOptions options;
  options.firstLevel = 1;
  options.lastLevel = 3;
  Autoplay run(*world, options);
  // Count the clicks on each level's next-level and not-now buttons, as the scene reloads.
  int nextClicks = 0, notNowClicks = 0;
  Ref<GamePlayManager> watched;
  auto watch = [&] {
    auto* gpm = world->findComponent<GamePlayManager>();
    if (!gpm || gpm == watched.get()) return;
    watched = gpm;
    gpm->continueBtn->getComponent<Button>()->onClickAdd([&] { ++nextClicks; });
    GameObject* notNow = world->find("Canvas/RateUsPanel/Window/NotNowButton");
    ASSERT_NE(notNow, nullptr);
    notNow->getComponent<Button>()->onClickAdd([&] { ++notNowClicks; });
  };
  for (int frames = 0; frames < 120 * 60 && run.step(); ++frames) {
    watch();
    world->frame(1.0 / 60);
  }
  ASSERT_TRUE(run.finished());
  ASSERT_EQ(run.results().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run.results()[i].level, i + 1);
    EXPECT_EQ(run.results()[i].outcome, Outcome::Complete) << run.results()[i].reason;
  }
  EXPECT_TRUE(run.allComplete());
  EXPECT_EQ(nextClicks, 2) << "levels 2 and 3 start from the level-complete panel";
  EXPECT_EQ(notNowClicks, 1) << "the second completion offers the rating, which the bot declines";
  EXPECT_FALSE(prefs().contains("rateUs"));
  EXPECT_TRUE(world->app().openedUrls().empty());
}

TEST(AutoplayLines, ResultAndSummaryLinesKeepTheirFieldOrder) {
  std::vector<LevelResult> results{
      {1, Outcome::Complete, 3.3249, 1, ""}, {2, Outcome::Stuck, 30.5, 4, "why"}, {3, Outcome::Failed, 12, 2, ""}};
  EXPECT_EQ(resultLine(results[0]), R"({"level":1,"result":"complete","seconds":3.32,"presses":1})");
  EXPECT_EQ(resultLine(results[1]), R"({"level":2,"result":"stuck","seconds":30.5,"presses":4})");
  EXPECT_EQ(resultLine(results[2]), R"({"level":3,"result":"failed","seconds":12.0,"presses":2})");
  EXPECT_EQ(
      summaryLine(results, 0.12345),
      R"({"summary":{"levels":3,"complete":1,"failed":1,"stuck":1,"seconds":45.82,"presses":7,"cpu_seconds":0.123}})");
}

}  // namespace
}  // namespace nn::gameplaytest

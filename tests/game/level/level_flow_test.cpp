// The level flow: level start, the objective list, completion and failure (once per scene),
// saved progress, pause, restart, the home button, the rate-us rule, the rewarded skip and quitting.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/prefs.h"
#include "engine/media/audio.h"
#include "engine/runtime/engine_world.h"
#include "engine/ui/rich_text.h"
#include "game/interaction/baby.h"
#include "level_flow_support.h"

namespace nn::flowtest {
namespace {

using LevelFlowTest = FlowTest;

/// The stored unlocked-level count, read back from the data folder as a later run would.
int storedInt(const fs::path& dir, const std::string& key, int fallback) {
  // A second world over the same folder sees just what has reached the disk, so a value still held
  // in memory by the first world would not show up here. The fallback comes back when the key was
  // never written, which is why callers pass a value the game would not store, such as -1 for the
  // unlocked count.
  EngineWorld later(test::fixtureWorldDef(dir));
  return later.prefs().getInt(key, fallback);
}

TEST_F(LevelFlowTest, SceneStartClearsTheMilestonesSendsTheStartEventAndSilencesTheMusic) {
  FlowWorld w(dir);
  // These values are static and outlive a scene, so each is set to something other than its start
  // value; otherwise the checks below would pass even if the scene start reset nothing.
  GameConstants::isLevelComplete = GameConstants::firstObjectiveCleared = true;
  GameConstants::secondObjectiveCleared = GameConstants::isDemonActive = true;
  GameConstants::activeDemon = 3;
  GameConstants::rateUsCount = 1;
  // Time scale 0 is what a pause leaves behind. A scene that started with it would never run its
  // delayed calls, so the start has to put it back to 1.
  w.world.clock().setTimeScale(0);
  w.world.app().setOrientation(ScreenOrientation::Portrait);
  // The music keeper comes from an earlier scene and survives the load.
  GameObject* music = w.world.createObject("MusicKeeper");
  // The music is found by this tag, not through a reference in the scene. Keeping the object
  // across the load also keeps `tune` valid for the volume check after the start.
  music->setTag("Music");
  auto* tune = music->addComponent<AudioSource>();
  w.world.keepAcrossLoads(music);

  w.startLevel(3);
  EXPECT_FALSE(GameConstants::isLevelComplete);
  EXPECT_FALSE(GameConstants::firstObjectiveCleared);
  EXPECT_FALSE(GameConstants::secondObjectiveCleared);
  EXPECT_FALSE(GameConstants::isDemonActive);
  EXPECT_EQ(GameConstants::activeDemon, 0);
  EXPECT_EQ(GameConstants::rateUsCount, 1);  // carries over
  EXPECT_EQ(w.world.clock().timeScale(), 1);
  EXPECT_EQ(w.world.app().orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(events(), std::vector<std::string>{"level_start_level_3"});
  EXPECT_EQ(tune->volume(), 0);
  // The complete panel around the button is still closed, so the button's own flag is checked and
  // not its visibility. Level 11 is the case where this flag is off.
  EXPECT_TRUE(w.obj("Canvas/LevelCompletePanel/Next").activeSelf());
}

TEST_F(LevelFlowTest, ObjectivesGreyTheEarlierLinesByNesting) {
  FlowWorld w(dir);
  w.startLevel(1);
  GamePlayManager& flow = w.flow();
  flow.setObjective("Now Put Baby in His Bed!");
  EXPECT_EQ(w.hud(), "<color=grey>Pick Up the Baby!</color>\nNow Put Baby in His Bed!");
  flow.setObjective("Sleep tight");
  // Each call wraps the whole text so far in one more grey tag and appends the new line, so the
  // first line is now inside two tags and the second inside one.
  EXPECT_EQ(w.hud(),
            "<color=grey><color=grey>Pick Up the Baby!</color>\nNow Put Baby in His Bed!</color>\nSleep tight");
  // As drawn: both earlier lines grey, the newest in the text's own colour.
  const Text& text = *flow.objText;
  const auto runs = text.runs();
  // Text in nested tags of the same colour is drawn as one run, so three objectives give two runs.
  // The last line break stands after the closing tag and so belongs to the second run. The
  // assertion stops the test here because the lines below index both runs.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Pick Up the Baby!\nNow Put Baby in His Bed!");
  EXPECT_EQ(runs[0].color, *namedColor("grey"));
  EXPECT_EQ(runs[1].text, "\nSleep tight");
  EXPECT_EQ(runs[1].color, text.color);
}

TEST_F(LevelFlowTest, TheObjectivePanelClosesWithItsButton) {
  FlowWorld w(dir);
  w.startLevel(2);
  ASSERT_TRUE(w.active("Canvas/ObjectivePanel"));
  w.click("Canvas/ObjectivePanel/Close");
  EXPECT_FALSE(w.active("Canvas/ObjectivePanel"));
}

TEST_F(LevelFlowTest, CompletionSavesProgressOnlyWhenItRaisesTheUnlockedCount) {
  struct Case {
    int level;
    int stored;  // -1: no value saved yet
    int expected;
  };
  // Completing level n offers n + 1 and the larger count wins. Level 5 over a stored 9 offers 6,
  // so 9 stays; level 2 over a stored 1 offers 3, so the count may jump by two. Level 11 still
  // stores 12, although no such level is set up.
  const Case cases[] = {{1, -1, 2}, {3, 3, 4}, {5, 9, 9}, {9, 9, 10}, {2, 1, 3}, {11, 11, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", stored " + std::to_string(c.stored));
    StateReset::reset();
    // Each case needs an empty folder: a count left by the case before would turn "no value saved
    // yet" into a stored one. The wipe comes before the world opens the folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      FlowWorld w(dir);
      if (c.stored >= 0) w.world.prefs().setInt("unlockedLevels", c.stored);
      w.startLevel(c.level);
      w.flow().LevelComplete();
      EXPECT_EQ(GameConstants::activeLevel, c.level + 1);
      EXPECT_TRUE(GameConstants::isLevelComplete);
      // The "temp: " line is logged together with the save, so its absence shows that a replay
      // such as level 5 over 9 writes nothing at all. With nothing stored, -1 differs from 2 and
      // counts as raised.
      const bool raised = c.expected != c.stored;
      EXPECT_EQ(w.lines(LogLevel::info, "temp: "),
                raised ? std::vector<std::string>{"temp: " + std::to_string(c.expected)} : std::vector<std::string>{});
    }
    // Flushed at once: a later run reads it without the world having saved on exit.
    EXPECT_EQ(storedInt(dir, "unlockedLevels", -1), c.expected);
  }
}

TEST_F(LevelFlowTest, CompletionShowsThePanelLaughsAndReportsTheLevelJustPlayed) {
  FlowWorld w(dir);
  w.startLevel(4);
  auto& cry = *w.flow().babyCry;
  // Level 4 starts without crying, so the sound is started by hand; otherwise the check that
  // completion stops it would prove nothing.
  cry.play();
  w.flow().LevelComplete();
  EXPECT_TRUE(w.active("Canvas/LevelCompletePanel"));
  EXPECT_FALSE(cry.isPlaying());
  EXPECT_TRUE(w.flow().babyLaugh->isPlaying());
  // By now the active level is already 5, so the event has to be built from the number before the
  // step.
  EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_4", "level_complete_level_4"}));
  EXPECT_EQ(w.lines(LogLevel::info, "Level Complete").size(), 1u);
}

TEST_F(LevelFlowTest, ALevelEndsOnceWhicheverEndComesFirst) {
  {
    // Two completion triggers, as level 2 has: one event, one save, one counted completion.
    FlowWorld w(dir);
    w.startLevel(2);
    Baby& baby = *w.obj("Baby").getComponent<Baby>();
    // Both delayed calls fall due within the 3 seconds run below, the first at 1 s and the second
    // at 2 s. Only the first may count, or the active level would reach 4 and the rating counter
    // 2.
    baby.invoke("complete", 1);
    baby.invoke("complete", 2);
    w.run(3);
    EXPECT_EQ(eventCount("level_complete_level_2"), 1);
    EXPECT_EQ(GameConstants::activeLevel, 3);
    EXPECT_EQ(GameConstants::rateUsCount, 1);
    EXPECT_EQ(w.lines(LogLevel::info, "temp: ").size(), 1u);
    // A failure after the completion changes nothing.
    w.flow().GameOver();
    EXPECT_FALSE(w.active("Canvas/LevelFailPanel"));
    // The name says level 3 because the completion has already moved the active level on; a
    // failure that slipped through would carry that number.
    EXPECT_EQ(eventCount("level_fail_level_3"), 0);
  }
  // The level state is static and survives the world above. Without the reset, level 2's results
  // would leak into the second half, whose event list must hold level 6 alone.
  StateReset::reset();
  {
    FlowWorld w(dir);
    w.startLevel(6);
    w.flow().GameOver();
    EXPECT_TRUE(w.active("Canvas/LevelFailPanel"));
    EXPECT_EQ(w.lines(LogLevel::info, "Level Fail!").size(), 1u);
    w.flow().LevelComplete();
    w.flow().GameOver();
    EXPECT_FALSE(w.active("Canvas/LevelCompletePanel"));
    EXPECT_EQ(GameConstants::activeLevel, 6);
    EXPECT_FALSE(GameConstants::isLevelComplete);
    EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_6", "level_fail_level_6"}));
  }
}

TEST_F(LevelFlowTest, PauseFreezesDelayedCallsUntilResume) {
  FlowWorld w(dir);
  w.startLevel(3);
  // Due after 2 s of game time. 1 s passes before the pause, the 10 s under it add nothing, 0.8 s
  // after resuming makes 1.8 s, and the last 0.4 s makes 2.2 s and fires the call.
  w.obj("Baby").getComponent<Baby>()->invoke("complete", 2);
  w.run(1);
  w.click("Canvas/Hud/Pause");
  EXPECT_EQ(w.world.clock().timeScale(), 0);
  EXPECT_TRUE(w.active("Canvas/PausePanel"));
  w.run(10);
  EXPECT_FALSE(w.active("Canvas/LevelCompletePanel"));
  w.click("Canvas/PausePanel/Resume");
  EXPECT_EQ(w.world.clock().timeScale(), 1);
  EXPECT_FALSE(w.active("Canvas/PausePanel"));
  w.run(0.8);
  EXPECT_FALSE(w.active("Canvas/LevelCompletePanel"));
  w.run(0.4);
  EXPECT_TRUE(w.active("Canvas/LevelCompletePanel"));
}

TEST_F(LevelFlowTest, RestartFromThePausePanelReplaysTheLevelAfterThreeSeconds) {
  FlowWorld w(dir);
  w.startLevel(5);
  w.click("Canvas/Hud/Pause");
  w.click("Canvas/PausePanel/Restart");
  EXPECT_EQ(w.world.clock().timeScale(), 1);  // so the reload is not frozen
  EXPECT_TRUE(w.active("Canvas/LoadingPanel"));
  // 2.9 s stays just short of the 3 s wait and the next 0.2 s crosses it, so the delay is pinned
  // from both sides.
  w.run(2.9);
  EXPECT_EQ(eventCount("level_start_level_5"), 1);
  w.run(0.2);
  // A frame of zero length lets the new scene come up without adding game time. The other tests
  // that change scene do the same.
  w.world.frame(0);
  // A fresh scene: its panels as the scene file has them.
  EXPECT_FALSE(w.active("Canvas/LoadingPanel"));
  EXPECT_FALSE(w.active("Canvas/PausePanel"));
  EXPECT_EQ(GameConstants::activeLevel, 5);
  EXPECT_EQ(eventCount("level_start_level_5"), 2);
}

TEST_F(LevelFlowTest, RestartAfterACompletionReplaysTheCompletedLevelOnce) {
  FlowWorld w(dir);
  w.startLevel(4);
  w.flow().LevelComplete();
  ASSERT_EQ(GameConstants::activeLevel, 5);
  w.click("Canvas/LevelCompletePanel/Restart");
  w.click("Canvas/LevelCompletePanel/Restart");  // impatient second press
  // Completion moved the active level from 4 to 5, and restart steps back by one to replay the
  // level just played. A second step back on the second press would give 3, so a restart already
  // under way must ignore further presses.
  EXPECT_EQ(GameConstants::activeLevel, 4);
  w.run(3.2);
  w.world.frame(0);
  EXPECT_EQ(GameConstants::activeLevel, 4);
  EXPECT_FALSE(GameConstants::isLevelComplete);
  EXPECT_TRUE(w.active("Levels/L4"));
  EXPECT_EQ(eventCount("level_start_level_4"), 2);
  EXPECT_EQ(eventCount("level_start_level_3"), 0);
}

TEST_F(LevelFlowTest, NextLevelButtonStartsTheFollowingLevelAtOnce) {
  FlowWorld w(dir);
  w.startLevel(7);
  w.flow().LevelComplete();
  w.click("Canvas/LevelCompletePanel/Next");
  // No time is run before this frame: unlike restart and home, the next button has no 3 second
  // wait.
  w.world.frame(0);
  EXPECT_TRUE(w.active("Levels/L8"));
  EXPECT_EQ(w.hud(), "Find Pacifier for Baby!");
  EXPECT_FALSE(w.active("Canvas/LevelCompletePanel"));
  EXPECT_EQ(eventCount("level_start_level_8"), 1);
}

TEST_F(LevelFlowTest, HomeButtonWithoutAMainMenuLeavesThePlayerWhereTheyWere) {
  FlowWorld w(dir);
  w.startLevel(2);
  w.click("Canvas/Hud/Pause");
  w.click("Canvas/PausePanel/Home");
  EXPECT_TRUE(w.active("Canvas/LoadingPanel"));
  // The wait for the menu runs on the scaled clock, so leaving a pause has to start time again
  // first. When the load then fails, this has to be undone, as the checks after the wait show.
  EXPECT_EQ(w.world.clock().timeScale(), 1);
  w.run(3.2);
  EXPECT_EQ(w.lines(LogLevel::error, "scene 'MainMenu' does not exist").size(), 1u);
  EXPECT_FALSE(w.active("Canvas/LoadingPanel"));
  EXPECT_TRUE(w.active("Canvas/PausePanel"));
  EXPECT_EQ(w.world.clock().timeScale(), 0);  // still paused under the pause panel
  // The buttons work again.
  w.click("Canvas/PausePanel/Resume");
  EXPECT_EQ(w.world.clock().timeScale(), 1);
}

TEST_F(LevelFlowTest, HomeButtonReachesTheMainMenuAfterThreeSeconds) {
  // The extra fixture supplies the MainMenu scene that the default world lacks.
  FlowWorld w(dir, "game_flow_house", "game_flow_menu");
  w.startLevel(2);
  w.flow().GameOver();
  w.click("Canvas/LevelFailPanel/Home");
  w.run(2.9);
  EXPECT_EQ(w.world.activeScene(), "GamePlay");
  w.run(0.2);
  w.world.frame(0);
  EXPECT_EQ(w.world.activeScene(), "MainMenu");
  EXPECT_NE(w.world.find("MenuMarker"), nullptr);
}

TEST_F(LevelFlowTest, RateUsIsOfferedOnEverySecondCompletionUntilThePlayerRates) {
  auto completeOnce = [&](FlowWorld& w, int level) {
    // Starting a level again loads a fresh scene, which closes the rating panel and clears the
    // completion flag, so the same world can complete one level after another while the static
    // counter carries on.
    w.startLevel(level);
    w.flow().LevelComplete();
    return w.active("Canvas/RateUsPanel");
  };
  {
    FlowWorld w(dir);
    EXPECT_FALSE(completeOnce(w, 1));
    // An offer needs a count of 1 when the level completes. The first completion finds 0 and
    // raises it, the second finds 1 and offers; levels 3 and 4 repeat the pattern, so the count
    // has started over by then.
    EXPECT_TRUE(completeOnce(w, 2));
    w.click("Canvas/RateUsPanel/NotNow");
    EXPECT_FALSE(w.active("Canvas/RateUsPanel"));
    EXPECT_FALSE(completeOnce(w, 3));
    EXPECT_TRUE(completeOnce(w, 4));
    w.click("Canvas/RateUsPanel/Rate");
    EXPECT_FALSE(w.active("Canvas/RateUsPanel"));
    EXPECT_EQ(w.world.app().openedUrls(), std::vector<std::string>{GameConstants::rateUsLink});
    EXPECT_FALSE(completeOnce(w, 5));
    // Two completions are needed to show that rating ended the offers, since one alone would show
    // no panel in either case. The new run below needs two for the same reason.
    EXPECT_FALSE(completeOnce(w, 6));
  }
  // A new run of the application remembers the rating.
  StateReset::reset();
  EXPECT_EQ(storedInt(dir, "rateUs", 0), 1);
  FlowWorld w(dir);
  EXPECT_FALSE(completeOnce(w, 1));
  EXPECT_FALSE(completeOnce(w, 2));
}

TEST_F(LevelFlowTest, LevelElevenHasNoNextButtonAndASkipThereLeadsToAnEmptyLevel) {
  FlowWorld w(dir);
  w.startLevel(11);
  EXPECT_FALSE(w.obj("Canvas/LevelCompletePanel/Next").activeSelf());
  w.flow().testReward();  // the ads manager's success action
  w.world.frame(0);
  w.world.frame(0);
  // A skip raises the active level and the saved count as a completion does, but the event list
  // below has no completion event for level 11.
  EXPECT_EQ(GameConstants::activeLevel, 12);
  EXPECT_EQ(storedInt(dir, "unlockedLevels", -1), 12);
  for (int k = 1; k <= 11; ++k) EXPECT_FALSE(w.active("Levels/L" + std::to_string(k)));
  // This is the text the scene file gives the HUD; the setup writes nothing for level 12, so it
  // stays.
  EXPECT_EQ(w.hud(), "(objectives)");
  EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_11", "RewardedVideo_skipLevel_11",
                                                "RewardSuccess_GamePlay_1", "level_start_level_12"}));
}

TEST_F(LevelFlowTest, AFailedRewardedAdSaysSoAndReportsIt) {
  FlowWorld w(dir);
  w.startLevel(3);
  w.flow().GameOver();
  w.flow().failure();
  EXPECT_EQ(w.obj("Canvas/LevelFailPanel/RewardText").getComponent<Text>()->text,
            "No Reward At the Moment Or No Internet!");
  // A failed ad leaves the player on the same level, with no progress given.
  EXPECT_EQ(GameConstants::activeLevel, 3);
  EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_3", "level_fail_level_3", "RewardedVideo_Failure_1",
                                                "RewardFailed_GamePlay:skipLevelFailed_1"}));
}

TEST_F(LevelFlowTest, SkipWithoutAnAdsManagerShowsTheFailure) {
  FlowWorld w(dir);
  w.startLevel(3);
  w.flow().GameOver();
  w.click("Canvas/LevelFailPanel/Skip");
  w.run(1);
  // With nobody to show an ad, the button takes the same path as a failed one: the text and events
  // match those of the direct `failure()` call in the test above.
  EXPECT_EQ(w.lines(LogLevel::info, "no ads manager").size(), 1u);
  EXPECT_EQ(GameConstants::activeLevel, 3);
  EXPECT_EQ(w.obj("Canvas/LevelFailPanel/RewardText").getComponent<Text>()->text,
            "No Reward At the Moment Or No Internet!");
  EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_3", "level_fail_level_3", "RewardedVideo_Failure_1",
                                                "RewardFailed_GamePlay:skipLevelFailed_1"}));
}

TEST_F(LevelFlowTest, QuittingReportsThePlayTimeOfTheScaledClock) {
  {
    FlowWorld w(dir);
    w.startLevel(1);
    w.world.quit();
    // Minutes are logged even when none were played, but the minutes event is left out below one
    // minute, so only the exit is reported.
    EXPECT_EQ(w.lines(LogLevel::info, "min: "), std::vector<std::string>{"min: 0"});
    EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_1", "GameExitted_GamePlay_1"}));
  }
  StateReset::reset();
  FlowWorld w(dir);
  w.startLevel(1);
  w.run(66);  // 1.1 minutes of game time
  w.flow().pauseGame();
  w.run(120);  // paused time does not count
  w.world.quit();
  // 66 s of play divide to 1.1 minutes, which is above one and adds the minutes event, sent before
  // the exit event.
  EXPECT_EQ(events(), (std::vector<std::string>{"level_start_level_1", "GamePlay_MinutesPlayed:GreaterThanOne_1",
                                                "GameExitted_GamePlay_1"}));
}

}  // namespace
}  // namespace nn::flowtest

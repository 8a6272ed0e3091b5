// Leaving a level on the real scene while its completion is still pending: once the player has
// pressed Restart or Home, nothing of the old level completes, fails, saves or reports, so a restart
// replays the same level and the way home shows no level-complete panel under the loading screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

class LeavingLevelTest : public GamePlayTest {
 protected:
  /// Plays `level` up to its deciding action: the level is won a second or two later.
  void decide(int level) {
    switch (level) {
      case 1:
        goTo("@GamePlayManager.baby");
        press();
        break;
      case 2:
        goTo("@LevelManager.lvl1Pacifier");
        press();
        break;
      case 3:
        goTo("@GamePlayManager.baby");
        press();
        goTo("@LevelManager.lvl2Bed", 1.2);
        press();  // lets go of the baby onto the bed
        ok("step 30");
        break;
      default:
        FAIL() << "no deciding action for level " << level;
    }
  }
  std::vector<std::string> levelEvents() {
    std::vector<std::string> out;
    for (const std::string& e : events())
      if (e.rfind("level_", 0) == 0) out.push_back(e);
    return out;
  }
};

struct Leave {
  int level;
  const char* button;  // on the pause panel
};
void PrintTo(const Leave& c, std::ostream* out) { *out << c.button << " in level " << c.level; }

class LeavingWithAWinPending : public LeavingLevelTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingWithAWinPending, EndsNothingOfTheOldLevel) {
  const Leave c = GetParam();
  const std::string n = std::to_string(c.level);
  ok("setpref unlockedLevels " + n);
  startLevel(c.level);
  tap("Canvas/ObjectivePanel/Window/CloseButton");
  decide(c.level);
  tap("Canvas/HUD/PauseButton");
  tap(std::string("Canvas/PausePanel/Window/") + c.button);
  // The loading screen's three seconds run at full speed, past the moment the win was due.
  wait(2.9);
  EXPECT_TRUE(shown("@GamePlayManager.loadingPanel"));
  EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel"));
  EXPECT_FALSE(shown("@GamePlayManager.rateUsPanel"));
  EXPECT_EQ(ok("state")["state"]["activeLevel"], c.level);
  wait(0.5);
  EXPECT_EQ(prefs()["unlockedLevels"], c.level) << "no progress saved";
  if (std::string(c.button) == "RestartButton") {
    EXPECT_EQ(ok("scene")["scene"], "GamePlay");
    EXPECT_EQ(ok("state")["state"]["activeLevel"], c.level);
    EXPECT_EQ(levelEvents(), (std::vector<std::string>{"level_start_level_" + n, "level_start_level_" + n}));
    EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel"));
    EXPECT_EQ(objectives(), c.level == 2 ? "Find Pacifier for Baby!" : "Pick Up the Baby!");
  } else {
    EXPECT_EQ(ok("scene")["scene"], "MainMenu");
    EXPECT_EQ(levelEvents(), std::vector<std::string>{"level_start_level_" + n});
  }
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(LevelsOneToThree, LeavingWithAWinPending,
                         ::testing::Values(Leave{1, "RestartButton"}, Leave{2, "RestartButton"},
                                           Leave{3, "RestartButton"}, Leave{1, "HomeButton"}, Leave{2, "HomeButton"},
                                           Leave{3, "HomeButton"}),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                           std::string button = info.param.button;
                           return button.substr(0, button.size() - 6) + "Level" + std::to_string(info.param.level);
                         });

TEST_F(LeavingLevelTest, RestartFromTheLevelCompletePanelStillReplaysTheLevelJustWon) {
  ok("setpref unlockedLevels 2");
  startLevel(2);
  tap("Canvas/ObjectivePanel/Window/CloseButton");
  decide(2);
  wait(1.5);
  ASSERT_TRUE(shown("@GamePlayManager.levelCompletePanel"));
  tap("Canvas/LevelCompletePanel/Window/RestartButton");
  wait(3.5);
  EXPECT_EQ(ok("state")["state"]["activeLevel"], 2);
  EXPECT_EQ(objectives(), "Find Pacifier for Baby!");
  EXPECT_EQ(prefs()["unlockedLevels"], 3) << "the win before the restart keeps its progress";
  EXPECT_EQ(levelEvents(),
            (std::vector<std::string>{"level_start_level_2", "level_complete_level_2", "level_start_level_2"}));
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace nn::gameplaytest

#include "game/level/game_play_manager.h"

#include <limits>
#include <optional>
#include <string>

#include "ads/r4m_ad_handler.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "game/guidance/follow_arrow.h"
#include "game/level/level_manager.h"
#include "state/analytics.h"
#include "state/game_constants.h"

namespace nn {

namespace {
constexpr float kSceneChangeDelay = 3;  // seconds of the loading panel before a restart or the menu

// The level number one step from `level`, or nullopt where 32-bit level numbers end: a number that
// far out came from a hostile setting, and stepping past the end must not wrap round.
std::optional<int> stepLevel(int level, int step) {
  int out = 0;
  if (__builtin_add_overflow(level, step, &out)) return std::nullopt;
  return out;
}
}  // namespace

void GamePlayManager::onCreate() {
  // The music keeper comes from the startup scene; a gameplay scene started on its own has none.
  if (GameObject* music = world().findWithTag("Music")) {
    if (auto* source = music->getComponent<AudioSource>()) source->setVolume(0);
  }
}

void GamePlayManager::onStart() {
  GameConstants::isLevelComplete = false;
  GameConstants::firstObjectiveCleared = false;
  GameConstants::secondObjectiveCleared = false;
  GameConstants::isDemonActive = false;
  GameConstants::activeDemon = 0;
  if (GameConstants::activeLevel == 11) continueBtn->setActive(false);
  world().app().setOrientation(ScreenOrientation::LandscapeLeft);
  world().clock().setTimeScale(1);
  Analytics::LogLevelStart(GameConstants::activeLevel);
}

void GamePlayManager::onQuit() {
  logGameTime();
  Analytics::LogEvent("GameExitted", "GamePlay", 1);
}

// ---- objectives and guidance ----

void GamePlayManager::showObective(std::string text) {
  objectiveTxt->text = std::move(text);
  objectivePanel->setActive(true);
  R4MAdHandler::showMREC();
}

void GamePlayManager::hideObjective() {
  objectivePanel->setActive(false);
  R4MAdHandler::hideMREC();
}

void GamePlayManager::setObjective(std::string nextObj) {
  // Earlier markup is kept and nested, so every earlier line stays grey.
  Text& list = *objText;
  list.text = "<color=grey>" + list.text + "</color>\n" + nextObj;
}

void GamePlayManager::setArrowTarget(ObjectRef target) {
  GameObject& aimed = *target;  // an unset target is a scene error at the caller
  GameObject& cam = *mainCam;
  auto* arrow = cam.getComponent<FollowArrow>();
  if (!arrow) throw NullReference("'" + cam.path() + "' has no FollowArrow component");
  arrow->target = &aimed;
}

void GamePlayManager::setArrowTargetPath(std::string path) { setArrowTarget(&objectAt(path, "point the arrow at")); }

GameObject& GamePlayManager::objectAt(const std::string& path, const char* purpose) {
  GameObject* o = world().find(path);
  if (!o) throw NullReference("no object at '" + path + "' to " + purpose);
  return *o;
}

// ---- end of the level ----

void GamePlayManager::LevelComplete() {
  if (adCheck || leaving()) return;
  adCheck = true;
  const int completed = GameConstants::activeLevel;
  nextLevel();
  toggleRatePanel(true);
  GameConstants::isLevelComplete = true;
  levelCompletePanel->setActive(true);
  if (GameConstants::showAdOnLevelComplete) R4MAdHandler::ShowInterstitial();
  R4MAdHandler::showMREC();
  babyCry->stop();
  babyLaughs();
  Analytics::LogLevelComplete(completed);  // the level just left, also when it had no next one
  world().log().info("Level Complete");
}

void GamePlayManager::babyLaughs() {
  babyLaugh->play();
  if (Animator* a = baby ? baby->getComponent<Animator>() : nullptr) a->setBool("laugh", true);
}

void GamePlayManager::GameOver() {
  if (adCheck || leaving()) return;
  adCheck = true;
  levelFailPanel->setActive(true);
  if (GameConstants::showAdOnLevelFail) R4MAdHandler::ShowInterstitial();
  R4MAdHandler::showMREC();
  Analytics::LogLevelFail(GameConstants::activeLevel);
  world().log().info("Level Fail!");
}

void GamePlayManager::nextLevel() {
  const int left = GameConstants::activeLevel;
  const std::optional<int> next = stepLevel(left, 1);
  if (!next) {
    world().log().error("GamePlayManager: level " + std::to_string(left) +
                        " has no next level number; the level and the saved progress stay as they are");
    return;
  }
  PreferenceStore& prefs = world().prefs();
  const int unlocked = prefs.getInt(GameConstants::unlockedLevels, 0);
  GameConstants::activeLevel = *next;
  if (left < unlocked) return;  // a replay of an earlier level unlocks nothing
  world().log().info("temp: " + std::to_string(*next));
  prefs.setInt(GameConstants::unlockedLevels, *next);
  prefs.save();
}

// ---- buttons ----

void GamePlayManager::gotoLevelSelection() {
  BtnSound->play();
  world().loadScene("GamePlay");
}

void GamePlayManager::restartGame() {
  BtnSound->play();
  // The loading panel is up and the change is on its way: a second press must not count again.
  if (leaving()) return;
  leaving_ = true;
  world().clock().setTimeScale(1);
  if (GameConstants::isLevelComplete) {
    if (const std::optional<int> previous = stepLevel(GameConstants::activeLevel, -1))
      GameConstants::activeLevel = *previous;
    else
      world().log().error("GamePlayManager: level " + std::to_string(GameConstants::activeLevel) +
                          " has no level before it; the restart plays it again");
    // Replaying the completed level is decided now; a failed reload must not step back again.
    GameConstants::isLevelComplete = false;
  }
  loadingPanel->setActive(true);
  invoke("game", kSceneChangeDelay);
}

void GamePlayManager::toMainMenu() {
  BtnSound->play();
  if (leaving()) return;
  leaving_ = true;
  world().clock().setTimeScale(1);
  loadingPanel->setActive(true);
  invoke("changeScene", kSceneChangeDelay);
  R4MAdHandler::showMREC();
}

void GamePlayManager::pauseGame() {
  BtnSound->play();
  world().clock().setTimeScale(0);
  pausePanel->setActive(true);
  if (GameConstants::showAdOnPause) R4MAdHandler::ShowInterstitial();
  R4MAdHandler::showMREC();
}

void GamePlayManager::resumeGame() {
  BtnSound->play();
  world().clock().setTimeScale(1);
  pausePanel->setActive(false);
  R4MAdHandler::hideMREC();
}

void GamePlayManager::showConsoliRewarded(int val) {
  (void)val;
  // The ads manager delivers both actions on the main thread, maybe after this scene has gone.
  Ref<GamePlayManager> self(this);
  R4MAdHandler::showConsoliRewarded(
      [self] {
        if (auto* flow = self.get()) flow->testReward();
      },
      [self] {
        if (auto* flow = self.get()) flow->failure();
      });
}

void GamePlayManager::testReward() {
  if (rewardComesTooLate()) return;
  nextLevel();
  gotoLevelSelection();
  Analytics::LogEvent("RewardedVideo", "skipLevel", static_cast<float>(GameConstants::activeLevel - 1));
  Analytics::rewardGivenToUser("GamePlay", 1);
}

void GamePlayManager::failure() {
  if (rewardComesTooLate()) return;
  rewardText->text = "No Reward At the Moment Or No Internet!";
  Analytics::LogEvent("RewardedVideo", "Failure", 1);
  Analytics::rewardedVideoFailed("GamePlay:skipLevelFailed", 1);
}

bool GamePlayManager::rewardComesTooLate() {
  // The ad's answer can arrive after the player chose to restart or leave: it skips nothing then.
  if (!leaving()) return false;
  world().log().info("GamePlayManager: the level is being left; the rewarded ad's answer is dropped");
  return true;
}

void GamePlayManager::toggleRatePanel(bool val) {
  if (!val) {
    rateUsPanel->setActive(false);
    return;
  }
  if (GameConstants::rateUsCount == 1) {
    if (world().prefs().getInt(GameConstants::rateUs, 0) != 1) rateUsPanel->setActive(true);
    GameConstants::rateUsCount = 0;
  } else if (GameConstants::rateUsCount < std::numeric_limits<int>::max()) {
    ++GameConstants::rateUsCount;  // a count already past 1 offers nothing; at the top it stays
  }
}

void GamePlayManager::RateUs() {
  world().app().openUrl(GameConstants::rateUsLink);
  world().prefs().setInt(GameConstants::rateUs, 1);
  world().prefs().save();
  rateUsPanel->setActive(false);
}

void GamePlayManager::showAd() { R4MAdHandler::ShowInterstitial(); }

void GamePlayManager::togglePanel(ObjectRef panel, bool state) { panel->setActive(state); }

void GamePlayManager::togglePanelPath(std::string path, bool state) {
  togglePanel(&objectAt(path, state ? "show" : "hide"), state);
}

// ---- delayed calls ----

void GamePlayManager::changeScene() {
  if (!world().loadScene("MainMenu")) return sceneLoadFailed();
  R4MAdHandler::hideMREC();
}

void GamePlayManager::game() {
  if (!world().loadScene(world().activeScene())) return sceneLoadFailed();
  R4MAdHandler::hideMREC();
}

void GamePlayManager::sceneLoadFailed() {
  // World::loadScene has logged why. The player is back on the panel the button was on, which
  // keeps its medium banner; a pause panel still up means the game stays paused.
  leaving_ = false;
  loadingPanel->setActive(false);
  if (pausePanel && pausePanel->activeInHierarchy()) world().clock().setTimeScale(0);
  world().log().warning("GamePlayManager: the scene change failed; the level goes on");
}

void GamePlayManager::logGameTime() {
  const float minutes = static_cast<float>(world().clock().time() / 60.0);
  world().log().info("min: " + floatText(minutes));
  const char* name = minutes > 5   ? "MinutesPlayed:GreaterThanFive"
                     : minutes > 4 ? "MinutesPlayed:GreaterThanFour"
                     : minutes > 3 ? "MinutesPlayed:GreaterThanThree"
                     : minutes > 2 ? "MinutesPlayed:GreaterThanTwo"
                     : minutes > 1 ? "MinutesPlayed:GreaterThanOne"
                     : minutes > 0 ? "MinutesPlayed:GreaterThanZero"
                                   : nullptr;
  if (name) Analytics::LogEvent("GamePlay", name, 1);
}

}  // namespace nn

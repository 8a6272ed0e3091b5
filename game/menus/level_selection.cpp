#include "game/menus/level_selection.h"

#include <algorithm>
#include <stdexcept>

#include "ads/r4m_ad_handler.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/ambient/scaling_object.h"
#include "game/menus/startup.h"
#include "state/analytics.h"
#include "state/game_constants.h"

namespace nn {

namespace {
constexpr float kAdDelay = 1.5f;       // the interstitial while the loading screen is up
constexpr float kGameDelay = 3;        // the loading screen before "GamePlay"
constexpr float kHeldProgress = 0.9f;  // where a load with activation held back waits

// A damaged store may hold any number here; the first level is open whatever it says.
int unlockedCount(World& world) { return std::max(1, world.prefs().getInt(GameConstants::unlockedLevels, 1)); }
}  // namespace

void LevelSelection::onStart() {
  GameConstants::activeScene = 2;
  checkLevelsAreLocked();
  world().clock().setTimeScale(1);
  selectBtn->setActive(false);
  world().app().setOrientation(ScreenOrientation::LandscapeLeft);
}

void LevelSelection::onFrame() {
  if (world().input().keyUp("escape")) toMainMenu();
  // The wait is the load the player sees: the bar and its knob move with it.
  if (loadingSince_ >= 0 && isInvoking("game"))
    loadingSlider->setValue(static_cast<float>((world().clock().time() - loadingSince_) / kGameDelay));
}

void LevelSelection::checkLevelsAreLocked() {
  for (size_t i = 0; i < locks.size(); ++i) {
    world().log().info("i: " + std::to_string(i));
    // Read afresh for every lock, as the screen always has.
    if (static_cast<long long>(i) >= unlockedCount(world())) continue;
    GameObject& lock = *locks[i];
    lock.setActive(false);
    GameObject* button = lock.parent();
    auto* pulse = button ? button->getComponentInParent<ScalingObject>() : nullptr;
    if (!pulse) throw NullReference("lock '" + lock.path() + "' has no ScalingObject on a level button above it");
    pulse->setEnabled(true);
  }
}

void LevelSelection::selectLevel(int num) {
  btnSound->play();
  btnPressed = true;
  if (num < 1) throw std::invalid_argument("level " + std::to_string(num) + " does not exist (levels count from 1)");
  // The loading screen is up and the level is on its way: a second start would load and advertise twice.
  if (isInvoking("game")) return;
  if (!checkIfLocked(num)) return;
  GameConstants::activeLevel = num;
  startLoading();
}

bool LevelSelection::checkIfLocked(int leveltoCheck) {
  if (unlockedCount(world()) >= leveltoCheck) return true;
  levelLockedPanel->setActive(true);
  selectBtn->setActive(false);
  return false;
}

void LevelSelection::startLoading() {
  loading->setActive(true);
  if (loadingMessages.empty()) {
    world().log().warning("LevelSelection on '" + object().path() +
                          "': loadingMessages is empty; the loading screen keeps its text");
  } else {
    const int r = world().random().range(0, static_cast<int>(loadingMessages.size()));
    loadingTxt->text = loadingMessages[static_cast<size_t>(r)];
  }
  invoke("showAd", kAdDelay);
  invoke("game", kGameDelay);
  loadingSince_ = world().clock().time();
  loadingSlider->setValue(0);
  R4MAdHandler::showMREC();
}

void LevelSelection::showAd() {
  if (GameConstants::showAdBeforeGP) R4MAdHandler::ShowInterstitial();
}

void LevelSelection::game() {
  try {
    changeScene(world(), SceneNames::GamePlay);
  } catch (const SceneLoadError&) {
    // Back on the screen: the medium banner belonged to the loading screen.
    R4MAdHandler::hideMREC();
    closeLoading();
    throw;
  }
  R4MAdHandler::hideMREC();
}

void LevelSelection::toGamePlay() {
  btnSound->play();
  loading->setActive(true);
  if (!btnPressed) GameConstants::activeLevel = 1;
  try {
    changeScene(world(), SceneNames::GamePlay);
  } catch (const SceneLoadError&) {
    closeLoading();
    throw;
  }
}

void LevelSelection::toggleLockPanel(bool val) { levelLockedPanel->setActive(val); }

void LevelSelection::toMainMenu() {
  btnSound->play();
  loading->setActive(true);
  try {
    changeScene(world(), SceneNames::MainMenu);
  } catch (const SceneLoadError&) {
    closeLoading();
    throw;
  }
}

void LevelSelection::toVehicleSelection() {
  btnSound->play();
  changeScene(world(), SceneNames::VehicleSelection);
}

void LevelSelection::closeLoading() {
  // The load failed and the screen stays: the loading screen must not cover it for good.
  loading->setActive(false);
  loadingSince_ = -1;
}

void LevelSelection::runLoadingScreen() { startRoutine(loadingScreen()); }

Routine LevelSelection::loadingScreen() {
  loading->setActive(true);
  std::string error;
  async = world().loadSceneAsync(SceneNames::GamePlay, &error);
  if (!async) {
    closeLoading();
    throw SceneLoadError("cannot load scene \"" + std::string(SceneNames::GamePlay) + "\": " + error);
  }
  async->allowActivation = false;
  while (!async->isDone()) {
    const float progress = async->progress();
    loadingSlider->setValue(progress);
    world().log().info("progress: " + floatText(progress));
    if (progress == kHeldProgress) {
      loadingSlider->setValue(1);
      world().log().info("progress: complete");
      async->allowActivation = true;
    }
    co_await NextFrame{};
  }
}

}  // namespace nn

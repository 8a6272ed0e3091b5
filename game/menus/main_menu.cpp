#include "game/menus/main_menu.h"

#include "ads/r4m_ad_handler.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/menus/startup.h"
#include "state/game_constants.h"

namespace nn {

namespace {
constexpr float kBannerDelay = 3;          // the small banner after the menu starts
constexpr float kLevelSelectionDelay = 3;  // the loading overlay before the level selection
}  // namespace

void MainMenu::onStart() {
  GameConstants::activeScene = 1;
  world().clock().setTimeScale(1);
  PreferenceStore& prefs = world().prefs();
  if (!prefs.hasKey(GameConstants::unlockedLevels)) prefs.setInt(GameConstants::unlockedLevels, 1);
  world().app().setOrientation(ScreenOrientation::LandscapeLeft);
  // The music keeper comes from the startup scene (or this scene's own copy when started directly).
  GameObject* music = world().findWithTag("Music");
  if (!music) throw NullReference("no object tagged \"Music\" for the menu's music volume");
  auto* source = music->getComponent<AudioSource>();
  if (!source) throw NullReference("the music object '" + music->path() + "' has no AudioSource");
  source->setVolume(1);
  invoke("showBanner", kBannerDelay);
}

void MainMenu::onFrame() {
  if (GameConstants::policyPanelOn && world().input().keyUp("escape")) exitPanel->setActive(true);
}

void MainMenu::showBanner() { R4MAdHandler::showBanner(); }

void MainMenu::toLevelSelection() {
  btnSound->play();
  // The overlay is up and the change is on its way: a second press must not load twice.
  if (isInvoking("scene")) return;
  loading->setActive(true);
  invoke("scene", kLevelSelectionDelay);
  R4MAdHandler::showMREC();
}

void MainMenu::scene() {
  try {
    changeScene(world(), SceneNames::LevelSelection);
  } catch (const SceneLoadError&) {
    // Back on the menu: the medium banner belonged to the overlay.
    R4MAdHandler::hideMREC();
    closeOverlay();
    throw;
  }
  R4MAdHandler::hideMREC();
}

void MainMenu::toCharacterSelection() {
  btnSound->play();
  loading->setActive(true);
  try {
    changeScene(world(), SceneNames::CharacterSelection);
  } catch (const SceneLoadError&) {
    closeOverlay();
    throw;
  }
}

void MainMenu::toVehicleSelection() {
  btnSound->play();
  changeScene(world(), SceneNames::VehicleSelection);
}

void MainMenu::toIntroScene() {
  btnSound->play();
  changeScene(world(), SceneNames::CutScene);
}

void MainMenu::closeOverlay() {
  // The load failed and the menu stays: the overlay must not cover it for good.
  loading->setActive(false);
}

void MainMenu::RateUs() {
  btnSound->play();
  world().app().openUrl(GameConstants::rateUsLink);
}

void MainMenu::MoreApps() {
  btnSound->play();
  world().app().openUrl(GameConstants::moreAppsLink);
}

void MainMenu::ad() { R4MAdHandler::ShowInterstitial(); }

void MainMenu::toggleExitScreen(bool val) { exitPanel->setActive(val); }

void MainMenu::YesExit() { world().app().quit(); }

void MainMenu::NoResumePlay() { exitPanel->setActive(false); }

}  // namespace nn

#pragma once
// The main menu's controller: prepares the game state when the menu starts (time scale, the
// saved level counter, orientation, music volume), asks for the small banner, answers the back
// key with the exit panel and serves the menu's buttons.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/media/audio.h"

namespace nn {

class MainMenu : public Component {
 public:
  Ref<AudioSource> btnSound;  ///< click sound of the buttons
  ObjectRef exitPanel;        ///< the exit confirmation panel (yes/no)
  ObjectRef loading;          ///< the loading overlay shown before a scene change

  /// Play button: click, loading overlay, medium banner; "LevelSelection" follows 3 scaled s later
  /// (a second press meanwhile only clicks).
  void toLevelSelection();
  /// Loads "LevelSelection" and gives the small banner back (the delayed half of toLevelSelection).
  void scene();
  /// Click, loading overlay, then loads "CharacterSelection" (not part of this game: an error).
  void toCharacterSelection();
  /// Click, then loads "VehicleSelection" (not part of this game: an error).
  void toVehicleSelection();
  /// Click, then loads "CutScene" (not part of this game: an error).
  void toIntroScene();
  /// Click, then opens the store page of this game (GameConstants::rateUsLink).
  void RateUs();
  /// Click, then opens the store's developer page (GameConstants::moreAppsLink).
  void MoreApps();
  /// Asks the ad facade for an interstitial.
  void ad();
  /// Shows (true) or hides (false) the exit panel.
  void toggleExitScreen(bool val);
  /// Quits the application.
  void YesExit();
  /// Hides the exit panel.
  void NoResumePlay();
  /// Asks the ad facade for the small banner (a delayed call of the start).
  void showBanner();

 protected:
  /// The start steps: activeScene 1, time scale 1, level counter, orientation, music, banner call.
  void onStart() override;
  /// The back key opens the exit panel while the privacy panel is closed.
  void onFrame() override;

 private:
  /// Takes the loading overlay away again after a load failed.
  void closeOverlay();
};

}  // namespace nn

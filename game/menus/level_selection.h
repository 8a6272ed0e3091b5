#pragma once
// The level-selection screen's controller: hides the locks of unlocked levels and makes their
// buttons pulse, refuses locked levels with the locked panel, and starts an unlocked level through
// the loading screen (message, medium banner, maybe an interstitial, "GamePlay" 3 s after the press).
// A level n is playable while n <= the count stored under "unlockedLevels" (absent: 1).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/media/audio.h"
#include "engine/ui/graphics.h"
#include "engine/ui/slider.h"

namespace nn {

class AsyncSceneLoad;

class LevelSelection : public Component {
 public:
  Ref<AudioSource> btnSound;                 ///< click sound
  std::vector<ObjectRef> locks;              ///< lock icon of each level; entry i belongs to level i + 1
  ObjectRef loading;                         ///< the loading screen
  Ref<Slider> loadingSlider;                 ///< progress bar of the loadingScreen routine
  ObjectRef levelLockedPanel;                ///< shown when a locked level is chosen
  ObjectRef selectBtn;                       ///< hidden at start and when a locked level is chosen
  Ref<Text> loadingTxt;                      ///< message line of the loading screen
  std::vector<std::string> loadingMessages;  ///< one of these is shown while loading

  /// Level button: click, then starts level `num` (from 1) when it is playable, else shows the
  /// locked panel. Ignored while a level is already loading; `num` below 1 is an error.
  void selectLevel(int num);
  /// True when level `leveltoCheck` is playable; when not, shows the locked panel and hides selectBtn.
  bool checkIfLocked(int leveltoCheck);
  /// Hides the lock of every unlocked level and enables the ScalingObject of its button.
  void checkLevelsAreLocked();
  /// Loading screen with a random message, medium banner; showAd after 1.5 s, game after 3 s.
  void startLoading();
  /// An interstitial through the facade while showAdBeforeGP is set.
  void showAd();
  /// Loads "GamePlay", then gives the small banner back.
  void game();
  /// Click, loading screen, then loads "GamePlay" at once (level 1 unless a button was pressed).
  void toGamePlay();
  /// Shows (true) or hides (false) the level-locked panel.
  void toggleLockPanel(bool val);
  /// Click, loading screen, then loads "MainMenu".
  void toMainMenu();
  /// Click, then loads "VehicleSelection" (not part of this game: an error).
  void toVehicleSelection();
  /// The asynchronous load of "GamePlay" with the progress bar; it activates the scene once the
  /// load holds at 0.9. Start it with startRoutine; it dies with this component.
  Routine loadingScreen();
  /// Starts loadingScreen (the operation "loadingScreen" of buttons and the console).
  void runLoadingScreen();

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  bool btnPressed = false;                // a level button was pressed on this visit
  std::shared_ptr<AsyncSceneLoad> async;  // the load of the loadingScreen routine

 protected:
  /// activeScene 2, the locks, time scale 1, selectBtn hidden, landscape orientation.
  void onStart() override;
  /// The back key goes to the main menu; the progress bar fills over the loading screen's wait.
  void onFrame() override;

 private:
  /// Takes the loading screen away again after a load failed.
  void closeLoading();

  double loadingSince_ = -1;  // game time the loading screen's wait began; negative while none runs
};

}  // namespace nn

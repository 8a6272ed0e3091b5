#pragma once
// The controller of the gameplay scene: starts the level, keeps the objective list and the
// gameplay panels, ends the level once (completion or failure, whichever comes first), saves
// progress and answers the panels' buttons. The scripted level events live in level_events.cpp.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/media/audio.h"
#include "engine/ui/graphics.h"

namespace nn {

class LevelManager;

class GamePlayManager : public Component {
 public:
  ObjectRef player;   ///< the player character
  ObjectRef baby;     ///< the one baby (Baby, PickableItem, Animator, an Outline below)
  ObjectRef mainCam;  ///< the player's camera; carries the FollowArrow
  ObjectRef levelFailPanel;
  ObjectRef levelCompletePanel;
  ObjectRef pausePanel;
  ObjectRef rateUsPanel;
  ObjectRef objectivePanel;       ///< shows the level's first objective
  ObjectRef loadingPanel;         ///< shown while a delayed scene change waits
  std::vector<ObjectRef> lights;  ///< the house lights of the light switch
  ObjectRef continueBtn;          ///< the level-complete panel's next-level button
  Ref<AudioSource> BtnSound;      ///< click sound of the interface buttons
  Ref<Text> objText;              ///< the HUD objective list
  Ref<Text> rewardText;           ///< the rewarded-skip offer; receives the failure message
  Ref<Text> objectiveTxt;         ///< the text of objectivePanel
  Ref<LevelManager> lm;           ///< level setup and catalogue of level objects
  Ref<AudioSource> babyCry;
  Ref<AudioSource> babyLaugh;

  // Objectives and guidance.
  /// Puts `text` on the objective panel, shows the panel and asks for the medium banner.
  void showObective(std::string text);
  /// Closes the objective panel and gives the medium banner back.
  void hideObjective();
  /// Greys every earlier objective and appends `nextObj` on a new line of the HUD list.
  void setObjective(std::string nextObj);
  /// Points the FollowArrow on mainCam at `target`.
  void setArrowTarget(ObjectRef target);
  /// setArrowTarget for a scene path (buttons and the console); an unknown path is an error.
  void setArrowTargetPath(std::string path);

  // End of the level.
  /// Ends the level as won: saves progress, shows the panel, sends the event. Once per scene.
  void LevelComplete();
  /// Ends the level as failed. Once per scene, and never after LevelComplete.
  void GameOver();
  /// Advances GameConstants::activeLevel and raises "unlockedLevels" when the level left was the
  /// highest unlocked one (flushed at once).
  void nextLevel();

  // Buttons.
  /// Loads "GamePlay" at once (after a completion: the next level).
  void gotoLevelSelection();
  /// Replays the level (the completed one from the level-complete panel) after 3 scaled seconds.
  void restartGame();
  /// Goes to "MainMenu" after 3 scaled seconds.
  void toMainMenu();
  /// Time scale 0 and the pause panel.
  void pauseGame();
  /// Time scale 1, pause panel off.
  void resumeGame();
  /// Asks the ads manager for a rewarded interstitial that skips the level; `val` is unused.
  void showConsoliRewarded(int val);
  /// The skip was earned: next level, reload, events.
  void testReward();
  /// The rewarded ad failed: message in rewardText, events.
  void failure();
  /// true: counts a completion and offers the rate-us panel on every second one until rated;
  /// false: closes the panel.
  void toggleRatePanel(bool val);
  /// Opens the store page and remembers (persisted) that the player rated.
  void RateUs();
  /// An interstitial, whatever the switches say.
  void showAd();
  /// Sets `panel` active or inactive.
  void togglePanel(ObjectRef panel, bool state);
  /// togglePanel for a scene path (buttons and the console); an unknown path is an error.
  void togglePanelPath(std::string path, bool state);

  // Delayed calls.
  /// Loads "MainMenu" and gives the medium banner back.
  void changeScene();
  /// Reloads the active scene and gives the medium banner back.
  void game();
  /// Sends the play-time event of the scaled clock (none at 0 minutes).
  void logGameTime();

  // Scripted level events (level_events.cpp).
  /// Level 5: the baby is on the changing table; the diaper shows up (objective list replaced).
  void setLevel4Diaper();
  /// Level 9: as setLevel4Diaper with level 9's diaper.
  void setLevel8Diaper();
  /// Level 11: as setLevel4Diaper with level 11's diaper.
  void setLevel10Diaper();
  /// Level 6: the baby turns into the possessed baby; the axe shows up.
  void setLevel5AxeScene();
  /// Level 10: as setLevel5AxeScene with level 10's objects.
  void setLevel9AxeScene();
  /// Level 6: the axe calmed the baby; back to the baby, then to bed.
  void level5EndScene();
  /// Level 10: as level5EndScene, and the bed now completes the level (first milestone).
  void level9EndScene();
  /// Level 7: the bedroom door slams and locks; the key shows up.
  void closeLevel6Door();
  /// Level 11: as closeLevel6Door with level 11's key.
  void closeLevel10Door();
  /// Level 7: the key unlocked the door.
  void openLevel6Door();
  /// Level 11: the key unlocked the door; on to the milk bottle.
  void openLevel10Door();
  /// Plays babyLaugh and shows the baby laughing (its animation controller's "laugh").
  void babyLaughs();
  /// Flips every house light together.
  void toggleLights();

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  bool adCheck = false;     // the level has ended
  bool lightCheck = false;  // the house lights are off

 protected:
  void onCreate() override;
  void onStart() override;
  void onQuit() override;

 private:
  /// A scene change that failed at once leaves the level running: take the loading overlay away
  /// again (and keep a paused game paused).
  void sceneLoadFailed();
  /// True (with an info line) when the rewarded ad answers after a restart or the way home began.
  bool rewardComesTooLate();
  /// The object at a path given by a button or the console; NullReference naming what it was for.
  GameObject& objectAt(const std::string& path, const char* purpose);
  void closeDoor(const ObjectRef& key);
  void openDoor();

  /// True when nothing may end, save or report this level any more (a pending completion
  /// included): the player asked to restart or leave, and the scene change is on its way.
  bool leaving() const { return leaving_; }

  bool leaving_ = false;  // a restart or the way home is under way
};

}  // namespace nn

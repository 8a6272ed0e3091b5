// Reflection entries of the level flow and the level setup.
#include "game/level/register.h"

#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_complete_panel.h"
#include "game/level/level_manager.h"

namespace nn {

namespace {

// Ties each text name to a C++ member. The compiler checks the member pointer but not the text,
// and scenes and the console go by the text. Renaming a member is therefore harmless while its
// string stays, whereas changing a string, even an oddly spelled one such as "showObective",
// breaks whatever uses it.
void addLevelTypes() {
  TypeRegistry& r = typeRegistry();
  // LevelCompletePanel::onEnable reads these values the first time the panel shows with its next
  // button hidden. With a gap of 120, the window loses 120 in height and each row in belowNext
  // rises by 60. The private closed_ flag has no entry, as it is run-time state and not a setting.
  r.add<LevelCompletePanel, Component>("LevelCompletePanel")
      .field("nextButton", &LevelCompletePanel::nextButton)
      .field("window", &LevelCompletePanel::window)
      .field("belowNext", &LevelCompletePanel::belowNext)
      .field("gap", &LevelCompletePanel::gap)
      .field("message", &LevelCompletePanel::message)
      .field("endingText", &LevelCompletePanel::endingText);
  using G = GamePlayManager;
  // Two operations are bound to a differently named method: "setArrowTarget" and "togglePanel"
  // lead to the versions taking a path, since text callers have no ObjectRef to pass, while C++
  // code calls the ObjectRef versions directly. A new operation that takes an object needs the
  // same kind of path wrapper. Of the run-time state, adCheck and lightCheck are listed and
  // leaving_ is not. toggleLights flips whatever value lightCheck holds at that moment, including
  // one written through this table.
  r.add<G, Component>("GamePlayManager")
      .field("player", &G::player)
      .field("baby", &G::baby)
      .field("mainCam", &G::mainCam)
      .field("levelFailPanel", &G::levelFailPanel)
      .field("levelCompletePanel", &G::levelCompletePanel)
      .field("pausePanel", &G::pausePanel)
      .field("rateUsPanel", &G::rateUsPanel)
      .field("objectivePanel", &G::objectivePanel)
      .field("loadingPanel", &G::loadingPanel)
      .field("lights", &G::lights)
      .field("continueBtn", &G::continueBtn)
      .field("BtnSound", &G::BtnSound)
      .field("objText", &G::objText)
      .field("rewardText", &G::rewardText)
      .field("objectiveTxt", &G::objectiveTxt)
      .field("lm", &G::lm)
      .field("babyCry", &G::babyCry)
      .field("babyLaugh", &G::babyLaugh)
      .field("adCheck", &G::adCheck)
      .field("lightCheck", &G::lightCheck)
      .op("showObective", &G::showObective)
      .op("hideObjective", &G::hideObjective)
      .op("setObjective", &G::setObjective)
      // Scenes and the console name the target by its path.
      .op("setArrowTarget", &G::setArrowTargetPath)
      .op("toggleLights", &G::toggleLights)
      .op("LevelComplete", &G::LevelComplete)
      .op("GameOver", &G::GameOver)
      .op("nextLevel", &G::nextLevel)
      .op("gotoLevelSelection", &G::gotoLevelSelection)
      .op("restartGame", &G::restartGame)
      .op("toMainMenu", &G::toMainMenu)
      .op("pauseGame", &G::pauseGame)
      .op("resumeGame", &G::resumeGame)
      .op("showConsoliRewarded", &G::showConsoliRewarded)
      .op("testReward", &G::testReward)
      .op("failure", &G::failure)
      .op("toggleRatePanel", &G::toggleRatePanel)
      .op("RateUs", &G::RateUs)
      .op("showAd", &G::showAd)
      // Like setArrowTarget, the panel is named by its path.
      .op("togglePanel", &G::togglePanelPath)
      .op("changeScene", &G::changeScene)
      .op("game", &G::game)
      .op("logGameTime", &G::logGameTime)
      .op("setLevel4Diaper", &G::setLevel4Diaper)
      .op("setLevel8Diaper", &G::setLevel8Diaper)
      .op("setLevel10Diaper", &G::setLevel10Diaper)
      .op("setLevel5AxeScene", &G::setLevel5AxeScene)
      .op("setLevel9AxeScene", &G::setLevel9AxeScene)
      .op("level5EndScene", &G::level5EndScene)
      .op("level9EndScene", &G::level9EndScene)
      .op("closeLevel6Door", &G::closeLevel6Door)
      .op("closeLevel10Door", &G::closeLevel10Door)
      .op("openLevel6Door", &G::openLevel6Door)
      .op("openLevel10Door", &G::openLevel10Door);
  using L = LevelManager;
  // The order of entries inside `levels` and `startingPoints` matters, as level n uses entry n -
  // 1; the order of the fields listed here does not affect that. Running "loadLevel" again repeats
  // the setup for the current active level: it switches that level's group on and switches no
  // other group off.
  r.add<L, Component>("LevelManager")
      .field("testMode", &L::testMode)
      .field("gpm", &L::gpm)
      .field("levels", &L::levels)
      .field("startingPoints", &L::startingPoints)
      .field("lvl1Pacifier", &L::lvl1Pacifier)
      .field("lvl2Bed", &L::lvl2Bed)
      .field("lvl2BedDest", &L::lvl2BedDest)
      .field("lvl2Steps", &L::lvl2Steps)
      .field("lvl3Bottle", &L::lvl3Bottle)
      .field("lvl3Steps", &L::lvl3Steps)
      .field("lvl4Diaper", &L::lvl4Diaper)
      .field("lvl4ChangingTable", &L::lvl4ChangingTable)
      .field("lvl4ChangingTableDest", &L::lvl4ChangingTableDest)
      .field("lvl4Steps", &L::lvl4Steps)
      .field("lvl5Box", &L::lvl5Box)
      .field("lvl5Axe", &L::lvl5Axe)
      .field("lvl5HorrorBaby", &L::lvl5HorrorBaby)
      .field("lvl5Steps", &L::lvl5Steps)
      .field("lvl6BabySP", &L::lvl6BabySP)
      .field("lvl6BedRoomDoor", &L::lvl6BedRoomDoor)
      .field("lvl6Key", &L::lvl6Key)
      .field("lvl6Steps", &L::lvl6Steps)
      .field("lvl7Pacifier", &L::lvl7Pacifier)
      .field("lvl7BabySP", &L::lvl7BabySP)
      .field("lvl8Bottle", &L::lvl8Bottle)
      .field("lvl8Diaper", &L::lvl8Diaper)
      .field("lvl8BabySP", &L::lvl8BabySP)
      .field("lvl9Box", &L::lvl9Box)
      .field("lvl9Axe", &L::lvl9Axe)
      .field("lvl9HorrorBaby", &L::lvl9HorrorBaby)
      .field("lvl10Key", &L::lvl10Key)
      .field("lvl10Bottle", &L::lvl10Bottle)
      .field("lvl10Diaper", &L::lvl10Diaper)
      .field("lvl10BabySP", &L::lvl10BabySP)
      .field("roomTV", &L::roomTV)
      .field("level", &L::level)
      .op("loadLevel", &L::loadLevel);
}

}  // namespace

// May be called repeatedly and from several threads: one caller does the work and the others wait
// until it is done. Should the registration throw, the flag stays unset and the next call tries
// again.
void registerLevelTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Comes first because the entries below build on the engine's Component type.
    // registerGameTypes makes the same call beforehand; repeating it here lets the level types be
    // registered on their own.
    registerEngineTypes();
    addLevelTypes();
  });
}

}  // namespace nn

// Reflection entries of the menus and the scene flow.
#include "game/menus/register.h"

#include <memory>
#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_types.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/menus/privacy_policy.h"
#include "game/menus/startup.h"

namespace nn {

namespace detail {
// The pending load of the loading routine reads as its progress (null when there is none). It is
// the component's own state: scenes and the console may only leave it empty.
template <>
struct Codec<std::shared_ptr<AsyncSceneLoad>> {
  static constexpr FieldKind kind = FieldKind::Float;
  static void describe(FieldInfo&) {}
  // Reading gives the load's progress, say 0.9, and null rather than 0 for an empty pointer, so
  // "no load" and "load just begun" stay apart.
  static json get(const std::shared_ptr<AsyncSceneLoad>& load, const RefContext&) {
    return load ? json(load->progress()) : json(nullptr);
  }
  static void set(std::shared_ptr<AsyncSceneLoad>&, const json& v, const RefContext&) {
    // Null is accepted but leaves the pointer as it is, so it does not cancel a running load. Any
    // other value throws, even a progress number that get has just returned.
    if (!v.is_null()) throw FieldError("the pending load is started by the loadingScreen routine; it cannot be set");
  }
};
}  // namespace detail

namespace {

void addMenuTypes() {
  TypeRegistry& r = typeRegistry();
  r.add<Loading, Component>("Loading")
      .op("StartOpenAd", &Loading::StartOpenAd)
      .op("StartWithoutOpenAd", &Loading::StartWithoutOpenAd)
      .op("ShowOpenAd", &Loading::ShowOpenAd)
      .op("ChangeScene", &Loading::ChangeScene);
  using M = MainMenu;
  // The strings "scene" and "showBanner" are spelt exactly as MainMenu passes them to invoke;
  // rename them in both places together.
  r.add<M, Component>("MainMenu")
      .field("btnSound", &M::btnSound)
      .field("exitPanel", &M::exitPanel)
      .field("loading", &M::loading)
      .op("toLevelSelection", &M::toLevelSelection)
      .op("scene", &M::scene)
      .op("toCharacterSelection", &M::toCharacterSelection)
      .op("toVehicleSelection", &M::toVehicleSelection)
      .op("toIntroScene", &M::toIntroScene)
      .op("RateUs", &M::RateUs)
      .op("MoreApps", &M::MoreApps)
      .op("ad", &M::ad)
      .op("toggleExitScreen", &M::toggleExitScreen)
      .op("YesExit", &M::YesExit)
      .op("NoResumePlay", &M::NoResumePlay)
      .op("showBanner", &M::showBanner);
  using L = LevelSelection;
  // "loadingScreen" is bound to runLoadingScreen because loadingScreen itself only returns a
  // Routine, which startRoutine has to run. The private loadingSince_ has no entry here. "showAd"
  // and "game" match the strings LevelSelection gives to invoke.
  r.add<L, Component>("LevelSelection")
      .field("btnSound", &L::btnSound)
      .field("locks", &L::locks)
      .field("loading", &L::loading)
      .field("loadingSlider", &L::loadingSlider)
      .field("btnPressed", &L::btnPressed)
      .field("async", &L::async)
      .field("levelLockedPanel", &L::levelLockedPanel)
      .field("selectBtn", &L::selectBtn)
      .field("loadingTxt", &L::loadingTxt)
      .field("loadingMessages", &L::loadingMessages)
      .op("selectLevel", &L::selectLevel)
      .op("checkIfLocked", &L::checkIfLocked)
      .op("checkLevelsAreLocked", &L::checkLevelsAreLocked)
      .op("startLoading", &L::startLoading)
      .op("showAd", &L::showAd)
      .op("game", &L::game)
      .op("toGamePlay", &L::toGamePlay)
      .op("toggleLockPanel", &L::toggleLockPanel)
      .op("toMainMenu", &L::toMainMenu)
      .op("toVehicleSelection", &L::toVehicleSelection)
      .op("loadingScreen", &L::runLoadingScreen);
  using P = PrivacyPolicy;
  r.add<P, Component>("PrivacyPolicy")
      .field("privacyPanel", &P::privacyPanel)
      .field("privacyLink", &P::privacyLink)
      .op("togglePrivacyPanel", &P::togglePrivacyPanel)
      .op("acceptPolicy", &P::acceptPolicy)
      .op("declinePolicy", &P::declinePolicy)
      .op("visitWebsite", &P::visitWebsite);
}

}  // namespace

void registerMenuTypes() {
  static std::once_flag once;
  // Concurrent callers wait until the first one has finished. If the registration throws, the flag
  // stays unset and the next call runs it again from the start.
  std::call_once(once, [] {
    // The engine's types go in first: the menu entries name Component as their base and have
    // fields that refer to AudioSource, Slider and Text.
    registerEngineTypes();
    addMenuTypes();
  });
}

}  // namespace nn

#include "game/menus/startup.h"

#include "ads/r4m_ad_handler.h"
#include "engine/core/world.h"

namespace nn {

namespace {
constexpr float kOpenAdDelay = 4;       // the app-open ad's moment
constexpr float kMainMenuDelay = 6;     // the splash with network
constexpr float kOfflineMenuDelay = 4;  // the splash once the ads manager found no network
}  // namespace

void changeScene(World& world, const std::string& name) {
  std::string error;
  // The loader has logged the reason already; the caller's callback adds where it came from.
  if (!world.loadScene(name, &error)) throw SceneLoadError("cannot load scene \"" + name + "\": " + error);
}

void Loading::onStart() { StartOpenAd(); }

void Loading::StartOpenAd() {
  invoke("ShowOpenAd", kOpenAdDelay);
  invoke("ChangeScene", kMainMenuDelay);
}

void Loading::StartWithoutOpenAd() { invoke("ChangeScene", kOfflineMenuDelay); }

void Loading::ShowOpenAd() { R4MAdHandler::ShowOpenAd(); }

void Loading::ChangeScene() { changeScene(world(), SceneNames::MainMenu); }

}  // namespace nn

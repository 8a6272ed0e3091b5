#pragma once
// The startup scene's controller and the one table of scene names. The startup scene is the first
// scene of the build; it is never loaded by name again. Every load below replaces the current
// scene as a whole.
#include <stdexcept>
#include <string>

#include "engine/core/component.h"

namespace nn {

class World;

/// The names under which the game's own components load scenes.
struct SceneNames {
  SceneNames() = delete;
  /// The first scene of the build (splash, music keeper, connectivity check).
  static constexpr const char* Startup = "Startup";
  static constexpr const char* MainMenu = "MainMenu";
  static constexpr const char* LevelSelection = "LevelSelection";
  static constexpr const char* GamePlay = "GamePlay";
  // Named by menu operations; this game ships none of them, so loading one is an error.
  static constexpr const char* CharacterSelection = "CharacterSelection";
  static constexpr const char* VehicleSelection = "VehicleSelection";
  static constexpr const char* CutScene = "CutScene";
};

/// A scene that could not be loaded: missing or broken. The message is the loader's.
class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Loads scene `name` synchronously: it replaces the current one at the end of this frame. Throws
/// SceneLoadError naming the scene and the loader's reason; the current scene then stays. Main thread.
void changeScene(World& world, const std::string& name);

/// Keeps the startup screen up, gives the app-open ad its moment at 4 s and moves on to the main
/// menu at 6 s (or 4 s after StartWithoutOpenAd). Pending calls die with the startup scene.
class Loading : public Component {
 public:
  /// Schedules ShowOpenAd after 4 scaled seconds and ChangeScene after 6.
  void StartOpenAd();
  /// Schedules ChangeScene after 4 scaled seconds (the ads manager calls it when it starts offline).
  void StartWithoutOpenAd();
  /// Asks the ad facade for the app-open ad (it does nothing while enableAds is off).
  void ShowOpenAd();
  /// Loads "MainMenu"; throws SceneLoadError when it cannot.
  void ChangeScene();

 protected:
  /// Runs StartOpenAd.
  void onStart() override;
};

}  // namespace nn

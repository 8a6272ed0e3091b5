#pragma once
// Scenes for the fuzz targets, served from memory: a world that loads whatever text a target
// gives it, with the game's prefabs (or given ones) beside it.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_file.h"

namespace nn::fuzz {

class TextScenes final : public SceneSource {
 public:
  TextScenes() : prefabs_(std::filesystem::path(NN_ASSETS_DIR) / "prefabs") {}

  /// Scene `name` is `text` from now on.
  void setScene(const std::string& name, std::string_view text) {
    scenes_[name] = scene::parseSource(name + ".json", text);
  }
  /// Prefab `name` is `text` from now on, whatever the assets hold.
  void setPrefab(const std::string& name, std::string_view text) { cache_.putText(prefabs_ / (name + ".json"), text); }

  bool exists(const std::string& name) const override { return scenes_.count(name) > 0; }

  bool instantiate(World& world, const std::string& name, SceneId scene, std::string& error) override {
    const auto& file = scenes_.at(name);
    if (!file->ok()) {
      error = file->error;
      return false;
    }
    // The file's own name for itself, so that an input is not stopped at the name check.
    const json named = file->doc.is_object() ? file->doc.value("scene", json()) : json();
    return scene::buildScene(world, scene, *file, named.is_string() ? named.get<std::string>() : name, prefabs_, cache_,
                             error);
  }

 private:
  std::filesystem::path prefabs_;
  scene::FileCache cache_;
  std::map<std::string, std::shared_ptr<const scene::SourceFile>> scenes_;
};

/// A quiet world in memory reading its scenes from a TextScenes.
struct FuzzWorld {
  FuzzWorld() {
    WorldDef def;
    def.logToStderr = false;
    world = std::make_unique<EngineWorld>(def);
    auto owned = std::make_unique<TextScenes>();
    scenes = owned.get();
    world->setSceneSource(std::move(owned));
  }
  /// A fresh one now and then, since the in-memory log keeps every line.
  static FuzzWorld& reused(std::unique_ptr<FuzzWorld>& slot) {
    if (!slot || slot->world->log().size() > 5000) slot = std::make_unique<FuzzWorld>();
    return *slot;
  }
  std::unique_ptr<World> world;
  TextScenes* scenes;
};

}  // namespace nn::fuzz

#pragma once
// Scenes from JSON files: <assets>/scenes/<name>.json, with prefabs from
// <assets>/prefabs/<name>.json. The file format is described in docs/scene-format.md.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/world.h"

namespace nn {

/// The scene source the World uses by default. Parsed files are cached by the source and read again
/// only when they change on disk; use the source from the main thread only.
std::unique_ptr<SceneSource> makeJsonSceneSource(std::filesystem::path assetsDir);

/// True for a usable scene or prefab name: 1 to 128 ASCII letters, digits, '_', '-' and inner spaces,
/// so a name can never reach outside its folder.
bool isPlainAssetName(std::string_view name);

}  // namespace nn

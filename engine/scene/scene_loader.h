#pragma once
// Scenes from JSON files under <assets>/scenes (placeholder until the loader lands).
#include <filesystem>
#include <memory>
#include "engine/core/world.h"
namespace nn {
std::unique_ptr<SceneSource> makeJsonSceneSource(std::filesystem::path assetsDir);
}

#pragma once
// Turns a parsed scene file into objects of a staged scene: expands prefab
// instances (nested, with overrides), adds components and sets their fields
// through the reflection table, then resolves references once every object
// exists.
#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_file.h"

namespace nn::scene {

/// Builds `file` (loaded as scene `name`) as roots of staged scene `scene`, opening prefabs from
/// `prefabDir` through `cache`. On failure returns false with `error` holding one line per problem
/// (at most 20); the caller throws away what was created.
bool buildScene(World& world, SceneId scene, const SourceFile& file, const std::string& name,
                const std::filesystem::path& prefabDir, FileCache& cache, std::string& error);

}  // namespace nn::scene

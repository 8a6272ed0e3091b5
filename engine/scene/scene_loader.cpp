#include "engine/scene/scene_loader.h"
namespace nn {
std::unique_ptr<SceneSource> makeJsonSceneSource(std::filesystem::path) { return nullptr; }
}

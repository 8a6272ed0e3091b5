/*
 * Serves scenes by name from the assets folder. instantiate() checks the name, fetches the parsed
 * file and passes it to buildScene along with the same cache, so parsed prefabs are reused across
 * scene loads.
 */
#include "engine/scene/scene_loader.h"

#include <system_error>

#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_file.h"

namespace nn {

namespace fs = std::filesystem;

bool isPlainAssetName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Explicit ranges keep the result independent of the locale, which isalnum would not.
    bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ';
    if (!plain) return false;
  }
  return true;
}

namespace {

class JsonSceneSource final : public SceneSource {
 public:
  explicit JsonSceneSource(fs::path assetsDir) : scenes_(assetsDir / "scenes"), prefabs_(assetsDir / "prefabs") {}

  bool exists(const std::string& name) const override {
    std::error_code ec;
    // The name is checked first so that no path is made from a bad one; a file system error goes
    // into ec and counts as absent.
    return isPlainAssetName(name) && fs::is_regular_file(fileOf(name), ec);
  }

  bool instantiate(World& world, const std::string& name, SceneId scene, std::string& error) override {
    if (!isPlainAssetName(name)) {
      error = "'" + name + "' is not a valid scene name (letters, digits, '_', '-' and spaces)";
      return false;
    }
    // Held until buildScene returns, because the builder keeps raw pointers into the parsed
    // document.
    std::shared_ptr<const scene::SourceFile> file = cache_.get(fileOf(name));
    if (!file) {
      error = fileOf(name).string() + ": no such scene file";
      return false;
    }
    if (!file->ok()) {
      error = file->error;
      return false;
    }
    return scene::buildScene(world, scene, *file, name, prefabs_, cache_, error);
  }

 private:
  fs::path fileOf(const std::string& name) const { return scenes_ / (name + ".json"); }

  fs::path scenes_, prefabs_;
  scene::FileCache cache_;
};

}  // namespace

std::unique_ptr<SceneSource> makeJsonSceneSource(fs::path assetsDir) {
  return std::make_unique<JsonSceneSource>(std::move(assetsDir));
}

}  // namespace nn

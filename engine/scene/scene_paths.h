#pragma once
// Object paths while a scene is being built: "a/b/c" from the scene's roots,
// or a path below a given object. Staged objects are not visible to
// World::find, so the loader resolves paths here.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nn {
class GameObject;
}

namespace nn::scene {

/// Every object of a scene by its full path, built once after all objects exist.
class PathIndex {
 public:
  /// Indexes the scene's `roots` and their descendants; `fallback` roots (kept objects) are found only
  /// where the scene has nothing at that path.
  void build(const std::vector<GameObject*>& roots, const std::vector<GameObject*>& fallback);
  /// The object at `path`; throws FieldError saying what is missing, malformed or ambiguous.
  GameObject* find(std::string_view path) const;

 private:
  struct Entry {
    GameObject* object = nullptr;
    int count = 0;
    bool fallback = false;
  };
  void add(GameObject& object, const std::string& path, bool fallback);
  std::unordered_map<std::string, Entry> byPath_;
};

/// The descendant of `from` at `path` ("" is `from` itself). `shown` is the path as written and `fromLabel`
/// names `from` in messages. Throws FieldError when a step is missing or names two siblings.
GameObject* walkPath(GameObject& from, std::string_view path, std::string_view shown, const std::string& fromLabel);

}  // namespace nn::scene

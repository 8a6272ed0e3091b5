/*
 * Finds objects by paths of names joined with '/', in two ways. PathIndex maps full paths from the
 * scene root once, for many lookups; walkPath follows names down from a given object without an
 * index. Both throw FieldError for a malformed, missing or ambiguous path and leave out objects
 * pending destruction.
 */
#include "engine/scene/scene_paths.h"

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace nn::scene {

namespace {
std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  out += s;
  out += '\'';
  return out;
}

void checkWellFormed(std::string_view path, std::string_view shown) {
  // The text in shown is the path as written, which may still have the "./" that was removed from
  // path.
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos)
    throw FieldError("malformed object path '" + std::string(shown) + "' (names joined by single '/')");
}
}  // namespace

void PathIndex::add(GameObject& object, const std::string& path, bool fallback) {
  // Leaves out the whole subtree, since children are added only from here.
  if (object.pendingDestroy()) return;
  Entry& e = byPath_[path];
  // Only objects of the same group are counted. Two scene objects at "A/B" give 2, which find()
  // refuses, while a kept object at a scene object's path is passed over. Its children are still
  // offered under their own paths.
  if (e.count == 0 || e.fallback == fallback) {
    if (e.count == 0) {
      e.object = &object;
      e.fallback = fallback;
    }
    ++e.count;
  }  // else a kept object hidden by a scene object of the same path
  for (size_t i = 0; i < object.childCount(); ++i) {
    GameObject& child = *object.child(i);
    add(child, path + "/" + child.name(), fallback);
  }
}

void PathIndex::build(const std::vector<GameObject*>& roots, const std::vector<GameObject*>& fallback) {
  byPath_.clear();
  byPath_.reserve(roots.size() * 4);
  // Scene roots go first: a kept object entered before them would claim the path and hide the
  // scene's own.
  for (GameObject* r : roots) add(*r, r->name(), false);
  for (GameObject* r : fallback) add(*r, r->name(), true);
}

GameObject* PathIndex::find(std::string_view path) const {
  checkWellFormed(path, path);
  std::string key(path);
  if (auto it = byPath_.find(key); it != byPath_.end()) {
    if (it->second.count > 1)
      throw FieldError("path '" + key + "' is ambiguous: " + std::to_string(it->second.count) +
                       " objects have it (give them distinct names)");
    return it->second.object;
  }
  // Name the first step that fails.
  for (size_t cut = key.rfind('/'); cut != std::string::npos && cut > 0; cut = key.rfind('/', cut - 1)) {
    // Tries ever shorter prefixes. For "A/B/C" with only A present, "A/B" is not found, then "A"
    // is with cut at 1, and the step named in the error is "B".
    std::string prefix = key.substr(0, cut);
    if (byPath_.count(prefix)) {
      size_t next = key.find('/', cut + 1);
      std::string step = key.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
      throw FieldError("no object at '" + key + "': '" + prefix + "' has no child '" + step + "'");
    }
  }
  throw FieldError("no object at '" + key + "': the scene has no root object '" + key.substr(0, key.find('/')) + "'");
}

GameObject* walkPath(GameObject& from, std::string_view path, std::string_view shown, const std::string& fromLabel) {
  if (path.empty()) return &from;
  checkWellFormed(path, shown);
  GameObject* at = &from;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    std::string_view step = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    GameObject* next = nullptr;
    int matches = 0;
    // Looks at all children instead of stopping at the first match, so that duplicate names are
    // reported.
    for (size_t i = 0; i < at->childCount(); ++i) {
      GameObject* c = at->child(i);
      if (c->name() == step && !c->pendingDestroy()) {
        if (!next) next = c;
        ++matches;
      }
    }
    if (matches != 1) {
      // Subtracting 1 drops the slash: at the step "Tip" of "Arm/Hand/Tip" start is 9 and the
      // label becomes 'Arm/Hand'.
      std::string label = start == 0 ? fromLabel : quoted(path.substr(0, start - 1));
      if (matches == 0)
        throw FieldError("no object at " + quoted(shown) + ": " + label + " has no child " + quoted(step));
      throw FieldError("path " + quoted(shown) + " is ambiguous: " + label + " has " + std::to_string(matches) +
                       " children named " + quoted(step));
    }
    at = next;
    if (end == std::string_view::npos) return at;
    start = end + 1;
  }
}

}  // namespace nn::scene

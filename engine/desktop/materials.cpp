#include "engine/desktop/materials.h"

#include <algorithm>
#include <cctype>

#include "engine/core/object.h"

namespace nn::gfx {
namespace {

struct Rule {
  const char* word;
  SurfaceLook look;
};

// First match wins, the object's own name before its parents'.
const Rule kRules[] = {
    {"baby", {{0.95f, 0.78f, 0.68f, 1}, "white", {0.05f, 0.03f, 0.02f, 1}, 1}},
    {"diaper", {{0.95f, 0.95f, 0.98f, 1}, "fabric", {0.03f, 0.03f, 0.03f, 1}, 2}},
    {"bottle", {{0.85f, 0.9f, 1.0f, 1}, "white", {0.05f, 0.05f, 0.06f, 1}, 1}},
    {"milk", {{0.95f, 0.95f, 0.92f, 1}, "white", {0.04f, 0.04f, 0.04f, 1}, 1}},
    // A lamp's collider is its stand; the bulb glows on its own.
    {"lamp", {{0.22f, 0.2f, 0.18f, 1}, "white", {0, 0, 0, 1}, 1}},
    {"bulb", {{1.0f, 0.9f, 0.7f, 1}, "white", {0.9f, 0.8f, 0.5f, 1}, 1}},
    {"window", {{0.15f, 0.2f, 0.3f, 1}, "white", {0.02f, 0.03f, 0.06f, 1}, 1}},
    {"tv", {{0.08f, 0.08f, 0.09f, 1}, "white", {0.05f, 0.07f, 0.09f, 1}, 1}},
    {"demon", {{0.25f, 0.05f, 0.05f, 1}, "white", {0.12f, 0.0f, 0.0f, 1}, 1}},
    {"pacifier", {{0.95f, 0.45f, 0.6f, 1}, "white", {0.12f, 0.04f, 0.06f, 1}, 1}},
    {"switch", {{0.85f, 0.83f, 0.78f, 1}, "white", {0.03f, 0.03f, 0.03f, 1}, 1}},
    {"chair", {{0.5f, 0.34f, 0.22f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"slender", {{0.05f, 0.05f, 0.05f, 1}, "white", {0, 0, 0, 1}, 1}},
    {"scarecrow", {{0.5f, 0.4f, 0.2f, 1}, "fabric", {0, 0, 0, 1}, 1}},
    {"crawler", {{0.55f, 0.55f, 0.5f, 1}, "white", {0.03f, 0.03f, 0.03f, 1}, 1}},
    {"door", {{0.55f, 0.38f, 0.25f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"bath", {{0.85f, 0.88f, 0.9f, 1}, "tiles", {0, 0, 0, 1}, 1}},
    {"kitchen", {{0.9f, 0.9f, 0.9f, 1}, "tiles", {0, 0, 0, 1}, 1}},
    {"tile", {{0.9f, 0.9f, 0.9f, 1}, "tiles", {0, 0, 0, 1}, 1}},
    {"fridge", {{0.85f, 0.87f, 0.88f, 1}, "white", {0, 0, 0, 1}, 1}},
    {"floor", {{0.8f, 0.7f, 0.6f, 1}, "wood", {0, 0, 0, 1}, 0.5f}},
    {"ceiling", {{0.7f, 0.7f, 0.68f, 1}, "plaster", {0, 0, 0, 1}, 0.5f}},
    {"roof", {{0.7f, 0.7f, 0.68f, 1}, "plaster", {0, 0, 0, 1}, 0.5f}},
    {"wall", {{0.9f, 0.85f, 0.8f, 1}, "wallpaper", {0, 0, 0, 1}, 0.5f}},
    {"bed", {{0.7f, 0.6f, 0.75f, 1}, "fabric", {0, 0, 0, 1}, 1}},
    {"crib", {{0.85f, 0.8f, 0.7f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"cradle", {{0.85f, 0.8f, 0.7f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"sofa", {{0.45f, 0.2f, 0.2f, 1}, "fabric", {0, 0, 0, 1}, 1}},
    {"table", {{0.6f, 0.42f, 0.28f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"cupboard", {{0.5f, 0.35f, 0.22f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"box", {{0.6f, 0.45f, 0.3f, 1}, "wood", {0, 0, 0, 1}, 1}},
    {"stair", {{0.5f, 0.36f, 0.24f, 1}, "wood", {0, 0, 0, 1}, 1}},
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

SurfaceLook lookOfNames(const std::string& namePath) {
  // The last name is the object's own; search it first, then the parents from the nearest.
  std::string path = lower(namePath);
  size_t end = path.size();
  while (true) {
    size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(begin, end - begin);
    for (const Rule& rule : kRules)
      if (name.find(rule.word) != std::string::npos) return rule.look;
    if (slash == std::string::npos || slash == 0) break;
    end = slash;
  }
  return {};
}

SurfaceLook lookOf(const GameObject& object) {
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return lookOfNames(path);
}

}  // namespace nn::gfx

#pragma once
// The game's own clip recipes, for tests that play or make its clips.
#include <filesystem>

#include "engine/desktop/clip_book.h"

namespace nn::audio::test {

inline const ClipBook& gameClips() {
  static const ClipBook book = ClipBook::load(std::filesystem::path(NN_ASSETS_DIR) / "sounds" / "clips.json");
  return book;
}
/// The game's recipe of `name` (the default tone for a name it lacks).
inline const ClipRecipe& recipeOf(const std::string& name) { return gameClips().recipe(name); }

}  // namespace nn::audio::test

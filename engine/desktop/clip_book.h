#pragma once
// The recipes of a game's clips, by clip name, read from a JSON file:
//   { "clips": [ { "name": "door_knock", "kind": "Thud", "seconds": 0.6, "pitch": 70, "seed": 17 }, ... ] }
// "kind" and "seconds" are required; "pitch", "noise", "seed" and "notes" (a list of Hz) default to
// ClipRecipe's. A name the book lacks gets the default recipe: a soft, short tone. "group" (a text)
// puts the clip in a volume group of the mixer (Mixer::setGroupVolume); without it the clip is in none.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/desktop/clip_synth.h"

namespace nn::audio {

/// A clip file that cannot be read or says something wrong; the message names the file and the place.
class ClipBookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ClipBook {
 public:
  /// A book without recipes: every clip is the default tone.
  ClipBook() = default;
  /// Reads `text`; `source` names it in errors. Throws ClipBookError.
  static ClipBook parse(std::string_view text, const std::string& source);
  /// Reads the file at `path`. Throws ClipBookError.
  static ClipBook load(const std::filesystem::path& path);

  /// The recipe of `name`, or the default one.
  const ClipRecipe& recipe(const std::string& name) const;
  /// The volume group of `name`, or "" when it has none.
  const std::string& group(const std::string& name) const;
  /// The names with a recipe, in the file's order.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, ClipRecipe> recipes_;
  std::unordered_map<std::string, std::string> groups_;
};

}  // namespace nn::audio

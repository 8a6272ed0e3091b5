/*
 * Turns the JSON text of a clip file into a ClipBook and answers lookups by clip name. Loading
 * reads the whole file and hands it to the parser, which checks the outer shape and then takes the
 * entries in order, using one Reader to build each recipe and word its errors. The first problem
 * throws, so a caller gets a complete book or none. Lookups of unknown names fall back to shared
 * defaults.
 */
#include "engine/desktop/clip_book.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_input.h"

namespace nn::audio {
namespace {

using json = nlohmann::json;

// The order here is also the order of the known kinds in the error message; a kind without a row
// cannot be used in a clip file.
constexpr std::pair<const char*, ClipKind> kKinds[] = {
    {"Tone", ClipKind::Tone},           {"Wail", ClipKind::Wail},   {"Laugh", ClipKind::Laugh},
    {"Thunder", ClipKind::Thunder},     {"Growl", ClipKind::Growl}, {"Scream", ClipKind::Scream},
    {"Click", ClipKind::Click},         {"Thud", ClipKind::Thud},   {"Music", ClipKind::Music},
    {"Heartbeat", ClipKind::Heartbeat}, {"Hum", ClipKind::Hum},
};

struct Reader {
  const std::string& source;
  // Place prefix for errors, which parse moves on with each entry; empty while the outer shape is
  // checked.
  std::string where;

  [[noreturn]] void fail(const std::string& what) const { throw ClipBookError(source + ": " + where + what); }

  float number(const json& v, const char* key, float min) const {
    // The type test comes first because get throws the JSON library's own exception on a
    // non-number, not a ClipBookError.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min)
      fail(std::string("\"") + key + "\" must be a number of at least " + json(min).dump() + ", got " + v.dump());
    return v.get<float>();
  }

  ClipRecipe recipe(const json& e) const {
    if (!e.is_object()) fail("expected a recipe {\"name\", \"kind\", \"seconds\", ...}, got " + e.dump());
    ClipRecipe r;
    bool kind = false, seconds = false;
    for (const auto& [key, v] : e.items()) {
      // parse handles these two; without the skip they would end up as unknown keys.
      if (key == "name" || key == "group") continue;
      if (key == "kind") {
        kind = false;
        // The match is exact, case included: "Thud" is found, "thud" is refused.
        for (const auto& [k, value] : kKinds)
          if (v.is_string() && v.get<std::string>() == k) r.kind = value, kind = true;
        if (!kind) {
          std::string known;
          for (const auto& [k, value] : kKinds) known += std::string(known.empty() ? "" : ", ") + k;
          fail("unknown kind " + v.dump() + " (known: " + known + ")");
        }
      } else if (key == "seconds") {
        r.seconds = number(v, "seconds", 0.001f);
        seconds = true;
      } else if (key == "pitch") {
        r.pitch = number(v, "pitch", 0);
      } else if (key == "noise") {
        r.noise = number(v, "noise", 0);
        // number() checks only the lower bound, so 1 passes and 1.5 stops here.
        if (r.noise > 1) fail("\"noise\" must be 0 to 1, got " + v.dump());
      } else if (key == "seed") {
        // Testing the 64-bit value first refuses 4294967296, which would otherwise wrap to 0 in 32
        // bits.
        if (!v.is_number_unsigned() || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
          fail("\"seed\" must be a whole number 0 to 4294967295, got " + v.dump());
        r.seed = v.get<std::uint32_t>();
      } else if (key == "notes") {
        if (!v.is_array()) fail("\"notes\" must be a list of pitches in Hz, got " + v.dump());
        for (const json& n : v) r.notes.push_back(number(n, "notes", 0));
      } else {
        fail("unknown key \"" + key + "\" (known: name, group, kind, seconds, pitch, noise, seed, notes)");
      }
    }
    if (!kind) fail("\"kind\" is missing");
    if (!seconds) fail("\"seconds\" is missing");
    return r;
  }
};

}  // namespace

ClipBook ClipBook::parse(std::string_view text, const std::string& source) {
  JsonRead read = readJson(text, {.comments = true});
  if (!read.ok()) throw ClipBookError(source + ": not valid JSON at " + read.where());
  const json& doc = read.value;
  Reader reader{source, ""};
  if (!doc.is_object() || !doc.contains("clips") || doc.size() != 1 || !doc["clips"].is_array())
    reader.fail("expected {\"clips\": [recipe, ...]}");
  ClipBook book;
  const json& clips = doc["clips"];
  for (size_t i = 0; i < clips.size(); ++i) {
    const json& e = clips[i];
    reader.where = "clip " + std::to_string(i) + ": ";
    const json* name = e.is_object() && e.contains("name") ? &e["name"] : nullptr;
    if (!name || !name->is_string() || name->get<std::string>().empty())
      reader.fail("\"name\" must be a non-empty text");
    // From here errors carry the name too, as in: clip 2 ("door_knock"): "kind" is missing.
    reader.where = "clip " + std::to_string(i) + " (\"" + name->get<std::string>() + "\"): ";
    ClipRecipe r = reader.recipe(e);
    if (e.contains("group")) {
      const json& g = e["group"];
      if (!g.is_string() || g.get<std::string>().empty()) reader.fail("\"group\" must be a non-empty text");
      book.groups_[name->get<std::string>()] = g.get<std::string>();
    }
    // emplace leaves an existing entry alone and reports false, which exposes a duplicate name.
    if (!book.recipes_.emplace(name->get<std::string>(), std::move(r)).second)
      reader.fail("a second recipe for the same name");
    // Kept separately because the unordered map loses the file's order.
    book.names_.push_back(name->get<std::string>());
  }
  return book;
}

ClipBook ClipBook::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ClipBookError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path.string());
}

const std::string& ClipBook::group(const std::string& name) const {
  // Static, so the returned reference stays valid after the call. parse refuses empty groups, so
  // "" can only mean none.
  static const std::string kNone;
  auto it = groups_.find(name);
  return it == groups_.end() ? kNone : it->second;
}

const ClipRecipe& ClipBook::recipe(const std::string& name) const {
  static const ClipRecipe kDefault;
  auto it = recipes_.find(name);
  return it == recipes_.end() ? kDefault : it->second;
}

}  // namespace nn::audio

/*
 * Gives the shared game state a by-name view through one table, kFields, that holds a pointer to
 * each listed field. gameStateJson() reads through those pointers, and setGameStateField() finds a
 * row by name, decodes the JSON value and writes it through the same pointer. Both work on the
 * live globals, so a write takes effect at once, and neither takes a lock.
 */
#include "state/game_state_json.h"

#include <fmt/format.h>

#include <limits>

#include "engine/core/reflection.h"
#include "engine/core/type_builder.h"
#include "state/game_constants.h"

namespace nn {

namespace {

// Each row sets exactly one of the three pointers, and that pointer decides the field's type.
// gameStateJson() takes a row with neither integer nor flag as text and dereferences it, so a row
// with all three null would be undefined behaviour.
struct StateField {
  const char* name;
  int* integer = nullptr;
  bool* flag = nullptr;
  const std::string* text = nullptr;
  // Where the game does arithmetic on an integer, the values it can reach; a write outside is refused.
  int min = std::numeric_limits<int>::min(), max = std::numeric_limits<int>::max();
  const char* range = nullptr;  // what the range is
};

using G = GameConstants;

// Declaration order of GameConstants; a field missing here is invisible to the console.
const StateField kFields[] = {
    {"activeLevel", &G::activeLevel, nullptr, nullptr, kLowestLevelNumber, kHighestLevelNumber, "the level numbers"},
    {"activeScene", &G::activeScene},
    {"rateUsCount", &G::rateUsCount, nullptr, nullptr, 0, 1, "the completions the rate-us offer counts"},
    {"activeDemon", &G::activeDemon},
    {"unlockedLevels", nullptr, nullptr, &G::unlockedLevels},
    {"rateUs", nullptr, nullptr, &G::rateUs},
    {"privacy", nullptr, nullptr, &G::privacy},
    {"packageName", nullptr, nullptr, &G::packageName},
    {"rateUsLink", nullptr, nullptr, &G::rateUsLink},
    {"moreAppsLink", nullptr, nullptr, &G::moreAppsLink},
    {"isLevelComplete", nullptr, &G::isLevelComplete},
    {"firstObjectiveCleared", nullptr, &G::firstObjectiveCleared},
    {"secondObjectiveCleared", nullptr, &G::secondObjectiveCleared},
    {"isDemonActive", nullptr, &G::isDemonActive},
    {"policyPanelOn", nullptr, &G::policyPanelOn},
    {"firstTimeCheck", nullptr, &G::firstTimeCheck},
    {"enableAds", nullptr, &G::enableAds},
    {"noInternetCheck", nullptr, &G::noInternetCheck},
    {"showAdOnPause", nullptr, &G::showAdOnPause},
    {"showAdBeforeGP", nullptr, &G::showAdBeforeGP},
    {"showAdOnLevelComplete", nullptr, &G::showAdOnLevelComplete},
    {"showAdOnLevelFail", nullptr, &G::showAdOnLevelFail},
    {"enableBanner1", nullptr, &G::enableBanner1},
    {"enableBanner2", nullptr, &G::enableBanner2},
};

std::string fieldList() {
  std::string out;
  for (const StateField& f : kFields) {
    if (!out.empty()) out += ", ";
    out += f.name;
  }
  return out;
}

}  // namespace

nlohmann::json gameStateJson() {
  nlohmann::json out = nlohmann::json::object();
  for (const StateField& f : kFields) {
    if (f.integer)
      out[f.name] = *f.integer;
    else if (f.flag)
      out[f.name] = *f.flag;
    else
      out[f.name] = *f.text;
  }
  return out;
}

// Returns from inside the loop once a name matches, so reaching the end means no row has it. On
// success error keeps whatever the caller had in it.
bool setGameStateField(const std::string& name, const nlohmann::json& value, std::string& error) {
  for (const StateField& f : kFields) {
    if (name != f.name) continue;
    if (f.text) {
      error = "game state field '" + name + "' is fixed at start-up and cannot be written";
      return false;
    }
    // The engine's field codecs, so setstate and set accept and refuse the same values.
    static const RefContext none;
    try {
      if (f.integer) {
        // Decoded into a local first, so a value refused by the codec or by the range leaves the
        // live field as it was.
        int v = 0;
        detail::Codec<int>::set(v, value, none);
        // A 1001 for activeLevel (1 to 1000) is refused here. Rows without bounds keep the limits
        // of int, so the check cannot fail for them and their null range text never reaches the
        // message.
        if (v < f.min || v > f.max) {
          error = fmt::format("game state field '{}' takes {} to {} ({}), got {}", name, f.min, f.max, f.range, v);
          return false;
        }
        *f.integer = v;
      } else {
        bool v = false;
        detail::Codec<bool>::set(v, value, none);
        *f.flag = v;
      }
    } catch (const FieldError& e) {
      error = "game state field '" + name + "': " + e.what();
      return false;
    }
    return true;
  }
  error = "the game state has no field '" + name + "' (fields: " + fieldList() + ")";
  return false;
}

}  // namespace nn

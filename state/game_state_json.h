#pragma once
// The shared game state by field name, for the console's state and setstate.
#include <nlohmann/json.hpp>
#include <string>

namespace nn {

/// Every field of GameConstants by name: integers, booleans and the fixed texts. Main thread.
nlohmann::json gameStateJson();

/// Writes the integer or boolean field `name` of GameConstants. Returns false with `error` naming
/// the field and the problem for an unknown field, a value of the wrong type or outside the field's
/// range (the level numbers for activeLevel, 0 to 1 for rateUsCount, else 32 bits), or a fixed text
/// field; the field is unchanged then. Main thread.
bool setGameStateField(const std::string& name, const nlohmann::json& value, std::string& error);

}  // namespace nn

#pragma once
// Reading argument values and writing numbers into console replies.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/console/tokenizer.h"
#include "engine/core/math.h"

namespace nn {

using json = nlohmann::json;

/// A value argument: true, false, null, an integer, a number, "quoted text", a JSON [list] or {record}, or
/// a bare word (kept as text with `word` set; only paths, member names and colours are words).
struct ArgValue {
  json value;
  bool word = false;
};

/// Reads one argument as a value. Throws CommandError for a malformed list or an integer out of range.
ArgValue parseValue(const Token& token);

/// The argument as an integer in [min, max]; throws CommandError naming `what` otherwise.
std::int64_t integerArg(const Token& token, const std::string& what, std::int64_t min, std::int64_t max);
/// The argument as a finite number in [min, max]; throws CommandError naming `what` otherwise.
double numberArg(const Token& token, const std::string& what, double min, double max);
/// Splits "Type.member"; throws CommandError naming `what` ("Type.method") when it has no dot.
std::pair<std::string, std::string> memberArg(const Token& token, const std::string& what);

/// Seconds rounded to the microsecond, so replies of a run repeat exactly and read cleanly.
double roundSeconds(double seconds);
/// A float value of the game with 6 significant digits (float noise removed).
json floatJson(double value);
/// A position or scale: 6 significant digits, magnitudes below 1e-6 read as 0.
json vectorJson(Vec3 v);
/// Euler angles in degrees in [0, 360), rounded as vectorJson.
json anglesJson(Vec3 degrees);
/// `value` with every non-integer number passed through floatJson.
json roundFloats(const json& value);

}  // namespace nn

/*
 * Converts between argument text and JSON values for the console. On the way in, parseValue
 * guesses the type from the text, while integerArg, numberArg and memberArg demand one form and
 * throw CommandError otherwise. On the way out, the rounding functions build on floatJson, so
 * replies carry short decimals without negative zero.
 */
#include "engine/console/values.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/json_input.h"

namespace nn {

namespace {

// Keeps out texts strtod would accept but the console treats as words, such as "inf", "nan" and
// "0x10".
bool looksNumeric(const std::string& s) {
  if (s.empty()) return false;
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
      return false;
  }
  return digit;
}

// Returns true with `overflow` set when the text is an integer too large for 64 bits, so callers
// can tell that from text that is no integer. A leading '+' is skipped because from_chars does not
// take one.
bool parseInteger(const std::string& s, std::int64_t& out, bool& overflow) {
  const char* begin = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
  const char* end = s.data() + s.size();
  if (begin == end) return false;
  auto [ptr, ec] = std::from_chars(begin, end, out);
  overflow = ec == std::errc::result_out_of_range;
  return ptr == end && (ec == std::errc() || overflow);
}

bool parseNumber(const std::string& s, double& out) {
  if (!looksNumeric(s)) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

ArgValue parseValue(const Token& t) {
  if (t.quoted) return {t.text, false};
  const std::string& s = t.text;
  if (s == "true") return {true, false};
  if (s == "false") return {false, false};
  if (s == "null") return {nullptr, false};
  std::int64_t i = 0;
  bool overflow = false;
  // Integers are tried before numbers, so 5 stays an integer and 5.0 becomes a double. An overflow
  // throws here; otherwise it would go on to parseNumber and lose digits.
  if (parseInteger(s, i, overflow)) {
    if (overflow) throw CommandError("integer out of range: " + s);
    return {i, false};
  }
  double d = 0;
  if (parseNumber(s, d)) return {d, false};
  if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
    JsonRead read = readJson(s);
    if (read.ok()) return {std::move(read.value), false};
    // The value is one line, so its column places the problem in the command line.
    std::string shown = s.size() > 40 ? s.substr(0, 40) + "..." : s;
    // Both columns count from 1, hence the -1: a problem at column 3 of a value starting at column
    // 5 is at column 7 of the line.
    throw CommandError(
        fmt::format("malformed value {} at column {}: {} (write lists and records as JSON, e.g. "
                    "[1, 2, 3] or {{\"a\": true}})",
                    shown, t.column + read.column - 1, read.problem));
  }
  return {s, true};
}

std::int64_t integerArg(const Token& t, const std::string& what, std::int64_t min, std::int64_t max) {
  std::int64_t v = 0;
  bool overflow = false;
  // A quoted "5" is text and is refused. INT64_MAX as `max` means no upper limit, so the message
  // then says "at least".
  if (t.quoted || !parseInteger(t.text, v, overflow) || overflow || v < min || v > max) {
    std::string range = max == INT64_MAX ? fmt::format("at least {}", min) : fmt::format("{} to {}", min, max);
    throw CommandError(fmt::format("{} must be an integer {}, got '{}'", what, range, t.text));
  }
  return v;
}

double numberArg(const Token& t, const std::string& what, double min, double max) {
  double v = 0;
  if (t.quoted || !parseNumber(t.text, v) || v < min || v > max)
    throw CommandError(fmt::format("{} must be a number from {} to {}, got '{}'", what, min, max, t.text));
  return v;
}

std::pair<std::string, std::string> memberArg(const Token& t, const std::string& what) {
  // The split is at the first dot, so "A.b.c" gives "A" and "b.c"; an empty half is an error.
  size_t dot = t.text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == t.text.size())
    throw CommandError("expected " + what + ", got '" + t.text + "'");
  return {t.text.substr(0, dot), t.text.substr(dot + 1)};
}

double roundSeconds(double seconds) {
  double r = std::round(seconds * 1e6) / 1e6;
  // Negative zero compares equal to 0, so this also turns -0.0 into 0.0.
  return r == 0 ? 0.0 : r;
}

// Formatting and reading back drops float noise: 0.1f widened to double is 0.10000000149 and
// becomes 0.1. Infinity and NaN become null, as JSON has no number for them.
json floatJson(double value) {
  if (!std::isfinite(value)) return nullptr;
  double r = std::strtod(fmt::format("{:.6g}", value).c_str(), nullptr);
  return r == 0 ? 0.0 : r;
}

json vectorJson(Vec3 v) {
  auto one = [](float x) { return std::fabs(x) < 1e-6f ? json(0.0) : floatJson(x); };
  return json::array({one(v.x), one(v.y), one(v.z)});
}

json anglesJson(Vec3 d) {
  auto one = [](float x) {
    json r = std::fabs(x) < 1e-6f ? json(0.0) : floatJson(x);
    // Wrapping comes after rounding, since 359.9999 rounds to 360 and must then read as 0; -90
    // becomes 270. A null from a non-finite angle counts as 0.
    double a = r.is_number() ? r.get<double>() : 0.0;
    if (a >= 360.0) a -= 360.0;
    if (a < 0) a += 360.0;
    return json(a == 0 || a >= 360.0 ? 0.0 : a);
  };
  return json::array({one(d.x), one(d.y), one(d.z)});
}

// Rebuilds arrays and objects recursively; integers, strings, booleans and null pass through
// unchanged.
json roundFloats(const json& value) {
  if (value.is_number_float()) return floatJson(value.get<double>());
  if (value.is_array()) {
    json out = json::array();
    for (const json& e : value) out.push_back(roundFloats(e));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = roundFloats(it.value());
    return out;
  }
  return value;
}

}  // namespace nn

/*
 * Turns the text of a preference file into typed entries and collects what is wrong with it as
 * messages. Text that does not parse, is of another version or has no entries object yields no
 * entries, while a single bad entry is reported and skipped so that the others can be salvaged.
 * joinProblems then shortens the list of problems to one line.
 */
#include "engine/core/prefs_format.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_input.h"

namespace nn {
namespace {

using nlohmann::json;

// Enough to see what went wrong without flooding the log from a file full of junk.
constexpr size_t kMaxListedProblems = 5;

// Called for numbers that fitsInt has refused, so one that is not a float must be an integer out
// of range.
std::string describeNumber(const json& value) {
  if (value.is_number_float()) return "a number with a fraction (" + value.dump() + ")";
  return value.dump() + ", outside the integer range";
}

bool fitsInt(const json& value) {
  // nlohmann reports unsigned values as integers too, so they are compared first:
  // 18446744073709551615 read as int64 would turn into -1 and pass the check below.
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (!value.is_number_integer()) return false;
  auto n = value.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

}  // namespace

PreferenceText parsePreferences(std::string_view text) {
  PreferenceText out;
  JsonRead read = readJson(text);
  if (!read.ok()) {
    out.problems.push_back("parse error at " + read.where());
    return out;
  }
  const json& doc = read.value;
  if (!doc.is_object()) {
    out.problems.push_back(std::string("the top level is ") + doc.type_name() + ", not an object");
    return out;
  }
  // A missing or mistyped version is recorded without returning, so the entries below are still
  // read.
  auto version = doc.find("version");
  if (version == doc.end()) {
    out.problems.push_back("\"version\" is missing");
  } else if (!version->is_number_integer()) {
    out.problems.push_back(std::string("\"version\" is ") + version->type_name() + ", not an integer");
  } else if (*version != kPreferenceFormatVersion) {
    // Its entries may mean something else there; reading them as ours would mix two formats.
    out.foreign = true;
    out.problems.push_back("it is of version " + version->dump() + " (this build reads version " +
                           std::to_string(kPreferenceFormatVersion) + ")");
    return out;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "version" && key != "entries") out.notes.push_back("ignored unknown field \"" + key + "\"");
  }
  auto entries = doc.find("entries");
  if (entries == doc.end()) {
    out.problems.push_back("\"entries\" is missing");
    return out;
  }
  if (!entries->is_object()) {
    out.problems.push_back(std::string("\"entries\" is ") + entries->type_name() + ", not an object");
    return out;
  }
  // {"a":1,"b":2.5} keeps a and adds one problem for b.
  for (const auto& [key, value] : entries->items()) {
    if (value.is_string()) {
      out.entries.emplace(key, value.get<std::string>());
    } else if (fitsInt(value)) {
      out.entries.emplace(key, value.get<int>());
    } else if (value.is_number()) {
      out.problems.push_back("entry \"" + key + "\" is " + describeNumber(value));
    } else {
      out.problems.push_back("entry \"" + key + "\" is " + value.type_name() + ", expected an integer or a text");
    }
  }
  return out;
}

std::string joinProblems(const std::vector<std::string>& problems) {
  std::string text;
  // With seven problems the first five are joined and the text ends in "; and 2 more".
  for (size_t i = 0; i < problems.size() && i < kMaxListedProblems; ++i) {
    if (i) text += "; ";
    text += problems[i];
  }
  if (problems.size() > kMaxListedProblems)
    text += "; and " + std::to_string(problems.size() - kMaxListedProblems) + " more";
  return text;
}

}  // namespace nn

#pragma once
// The text of a preference file, read without touching the disk:
//   {"version":1,"entries":{"key":value,...}}
// where each value is an integer that fits an int or a text.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nn {

/// The one version of the file this build reads and writes.
constexpr int kPreferenceFormatVersion = 1;

using PreferenceEntries = std::map<std::string, std::variant<int, std::string>, std::less<>>;

struct PreferenceText {
  PreferenceEntries entries;          ///< the valid ones
  std::vector<std::string> problems;  ///< anything that makes the file damaged, each naming its place
  std::vector<std::string> notes;     ///< harmless oddities
  bool foreign = false;               ///< written for another version: none of its entries are ours
};

/// Reads the text of a preference file. Never throws on any input.
PreferenceText parsePreferences(std::string_view text);

/// Up to five problems joined with "; ", then how many more there are.
std::string joinProblems(const std::vector<std::string>& problems);

}  // namespace nn

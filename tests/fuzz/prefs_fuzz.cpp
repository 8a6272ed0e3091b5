// Any text as a preference file: reading it never throws, and what it accepts writes back and
// reads again as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "engine/core/prefs_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nn::PreferenceText read = nn::parsePreferences(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.foreign && !read.entries.empty()) std::abort();
  if (!read.problems.empty()) return 0;
  nlohmann::json entries = nlohmann::json::object();
  for (const auto& entry : read.entries) std::visit([&](const auto& v) { entries[entry.first] = v; }, entry.second);
  const nlohmann::json file{{"version", nn::kPreferenceFormatVersion}, {"entries", entries}};
  const nn::PreferenceText again = nn::parsePreferences(file.dump());
  if (!again.problems.empty() || again.entries != read.entries) std::abort();
  return 0;
}

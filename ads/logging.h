#pragma once
// The gate in front of the debug log for the ads module's lines.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace nn {

class Logging {
 public:
  Logging() = delete;

  /// Writes `message` to the game world's debug log as an information line while
  /// AdsManagerState::Logs is false (to stderr when no game world is set); nothing while it is
  /// true. Safe from any thread.
  static void Log(std::string_view message);
  /// As Log, as an error line: the module's failures, silent with the rest of its lines.
  static void LogError(std::string_view message);
  /// Same, with the value's text form (numbers as fmt prints them).
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void Log(const T& message) {
    Log(std::string_view(fmt::format("{}", message)));
  }
};

}  // namespace nn

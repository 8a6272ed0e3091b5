#pragma once
// The game's own analytics events. Each event is one name with category,
// subject and value packed into it; nothing goes to the debug log.
#include <string>

namespace nn {

/// A float as event names and log lines show it: the shortest digits that read back as the same
/// float, '.' as the decimal mark whatever the locale. Plain decimals from 1e-5 up to 1e15 (whole
/// numbers as their digits alone: 1 -> "1", 1e6 -> "1000000", 123456789 -> "123456790"),
/// exponent form beyond ("1e+15", "1e-06"); "-0", "NaN", "Infinity" and "-Infinity".
std::string floatText(float value);

class Analytics {
 public:
  Analytics() = delete;

  /// Sends eventCategory + "_" + eventName + "_" + floatText(value).
  static void LogEvent(const std::string& eventCategory, const std::string& eventName, float value);
  /// Sends "level_start_level_" + levelNo.
  static void LogLevelStart(int levelNo);
  /// Sends "level_complete_level_" + levelNo (the level just completed).
  static void LogLevelComplete(int levelNo);
  /// Sends "level_fail_level_" + levelNo.
  static void LogLevelFail(int levelNo);
  /// LogEvent("RewardFailed", scene, value).
  static void rewardedVideoFailed(const std::string& scene, int value);
  /// LogEvent("RewardSuccess", scene, value).
  static void rewardGivenToUser(const std::string& scene, int value);
};

}  // namespace nn

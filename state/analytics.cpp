#include "state/analytics.h"

#include <charconv>
#include <cmath>

#include "platform/analytics/analytics_service.h"

namespace nn {

std::string floatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The shortest digits that read back as the same float, e.g. "-1.2345679e+08".
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  const int exponent = std::stoi(text.substr(e + 1));
  // Exponent form only for the very large and very small; people read the rest as plain decimals.
  if (exponent < -5 || exponent >= 15) return text;
  std::string sign = text[0] == '-' ? "-" : "";
  std::string digits;
  for (char c : text.substr(sign.size(), e - sign.size()))
    if (c != '.') digits += c;
  if (exponent < 0) return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  const auto whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
  return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

void Analytics::LogEvent(const std::string& eventCategory, const std::string& eventName, float value) {
  analyticsService().logEvent(eventCategory + "_" + eventName + "_" + floatText(value));
}

void Analytics::LogLevelStart(int levelNo) {
  analyticsService().logEvent("level_start_level_" + std::to_string(levelNo));
}

void Analytics::LogLevelComplete(int levelNo) {
  analyticsService().logEvent("level_complete_level_" + std::to_string(levelNo));
}

void Analytics::LogLevelFail(int levelNo) {
  analyticsService().logEvent("level_fail_level_" + std::to_string(levelNo));
}

// The value travels as a float, as LogEvent takes it: integers beyond 2^24 round.
void Analytics::rewardedVideoFailed(const std::string& scene, int value) {
  LogEvent("RewardFailed", scene, static_cast<float>(value));
}

void Analytics::rewardGivenToUser(const std::string& scene, int value) {
  LogEvent("RewardSuccess", scene, static_cast<float>(value));
}

}  // namespace nn

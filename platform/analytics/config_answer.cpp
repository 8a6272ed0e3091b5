/*
 * Turns an HTTP exchange into configuration values, a throttle with its end time, or an error with
 * a cause. The checks run from the outside in: whether the server was reached, then the status,
 * the size, the JSON syntax and finally the shape, and the first that fails decides the result.
 * Times are passed in rather than read from the clock, so the same input gives the same answer.
 */
#include "platform/analytics/config_answer.h"

#include <fmt/format.h>

#include <ctime>

#include "engine/core/json_input.h"

namespace nn {
namespace {
// Anything past a year is a server mistake; it would hold the game back for good.
constexpr long kLongestThrottleSeconds = 366L * 24 * 3600;
}  // namespace

std::optional<SystemTime> parseRetryAfter(std::string_view header, SystemTime now) {
  while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  if (header.empty()) return std::nullopt;
  if (header.find_first_not_of("0123456789") == std::string_view::npos) {
    // Eight digits at most keeps std::stol within range, so it cannot throw; the year limit then
    // does the real check. "120" gives now plus two minutes.
    if (header.size() > 8) return std::nullopt;
    const long delay = std::stol(std::string(header));
    if (delay > kLongestThrottleSeconds) return std::nullopt;
    return now + std::chrono::seconds(delay);
  }
  std::tm tm{};
  const std::string text(header);
  const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  // strptime stops at the first character it did not need, so text left over after "GMT" makes the
  // date unreadable.
  if (!end || *end != '\0') return std::nullopt;
  // Reads the fields as UTC; mktime would shift them by the machine's time zone.
  const std::time_t when = ::timegm(&tm);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  // Compared as seconds first: a date far off does not fit the clock's finer unit.
  const std::time_t nowSeconds = std::chrono::system_clock::to_time_t(now);
  // A date already past means the wait is over, which is different from an unreadable header: that
  // gets the default throttle.
  if (when <= nowSeconds) return now;
  if (when - nowSeconds > kLongestThrottleSeconds) return std::nullopt;
  return std::chrono::system_clock::from_time_t(when);
}

std::string dateTimeText(SystemTime time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

ConfigAnswer readConfigAnswer(const HttpAnswer& answer, std::size_t maxBody, SystemTime now) {
  // Starts out as an error, so the early returns below need only fill in the cause.
  ConfigAnswer out;
  if (!answer.reached) {
    out.cause = answer.failure;
    return out;
  }
  if (answer.status == 429) {
    out.kind = ConfigAnswer::Kind::throttled;
    if (auto until = parseRetryAfter(answer.retryAfter, now)) {
      out.throttledUntil = *until;
      out.cause = "HTTP 429, Retry-After: " + answer.retryAfter;
    } else {
      out.throttledUntil = now + kDefaultThrottle;
      out.cause = "HTTP 429 without a readable Retry-After (\"" + answer.retryAfter + "\"); waiting " +
                  std::to_string(kDefaultThrottle.count()) + " s";
    }
    return out;
  }
  if (answer.status >= 300 && answer.status < 400) {
    out.cause = "answered HTTP " + std::to_string(answer.status) + ", a redirect to '" + answer.location +
                "'; redirects are not followed, set the final address";
    return out;
  }
  if (answer.status != 200) {
    out.cause = "answered HTTP " + std::to_string(answer.status) + " instead of 200";
    return out;
  }
  // Tested before parsing, so an oversized body is reported by its limit and not as broken JSON.
  if (answer.tooLarge) {
    out.cause = "the answer is larger than the limit of " + std::to_string(maxBody) + " bytes";
    return out;
  }
  JsonRead read = readJson(answer.body);
  if (!read.ok()) {
    out.cause = "the answer is not JSON (at " + read.where() + ")";
    return out;
  }
  nlohmann::json& body = read.value;
  // Valid JSON is not enough: a body of [1, 2] is refused here as an array, since callers expect
  // keys with values.
  if (!body.is_object()) {
    out.cause = std::string("the answer is a JSON ") + body.type_name() + ", not an object of key -> value";
    return out;
  }
  out.kind = ConfigAnswer::Kind::values;
  out.values = std::move(body);
  return out;
}

}  // namespace nn

#pragma once
// What a remote-configuration server's answer means: a set of values, a
// throttle with its end, or an error with a cause a person can act on.
#include <chrono>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/http_caller.h"

namespace nn {

using SystemTime = std::chrono::system_clock::time_point;

/// How long a 429 without a readable Retry-After holds further fetches back.
inline constexpr std::chrono::seconds kDefaultThrottle{60};

struct ConfigAnswer {
  enum class Kind { values, throttled, error };
  Kind kind = Kind::error;
  nlohmann::json values = nlohmann::json::object();  // kind values: key -> value
  SystemTime throttledUntil{};                       // kind throttled
  std::string cause;                                 // throttled and error: why, for the log
};

/// Reads an exchange's outcome. `maxBody` is the limit the answer was read with.
ConfigAnswer readConfigAnswer(const HttpAnswer& answer, std::size_t maxBody, SystemTime now);

/// The end of a Retry-After header: delay seconds ("120") or an HTTP date
/// ("Wed, 21 Oct 2015 07:28:00 GMT"). Nullopt when it is neither.
std::optional<SystemTime> parseRetryAfter(std::string_view header, SystemTime now);

/// A date-time as log lines show it: "2025-01-31 23:59:59 UTC".
std::string dateTimeText(SystemTime time);

}  // namespace nn

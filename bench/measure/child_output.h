#pragma once
// Reading the game's machine-readable lines out of its mixed output: the autoplay summary and the
// windowed frame statistics. Header-only so the tests can check it without the benchmark build.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nn::bench {

struct AutoplaySummary {
  int levels = 0, complete = 0, failed = 0, stuck = 0;
  /// Simulated game seconds over all levels.
  double seconds = 0;
  long presses = 0;
  /// CPU seconds the game counted for itself.
  double cpuSeconds = 0;
};

struct WindowedStats {
  long frames = 0;
  double medianMs = 0, p99Ms = 0;
  /// CLOCK_MONOTONIC after the first presented frame; 0 when the game did not say.
  std::int64_t firstFrameNs = 0;
  /// The same after the first frame that drew a scene; 0 when the game did not say.
  std::int64_t firstSceneFrameNs = 0;
  /// The same when the game stopped taking frames and began to quit; 0 when it did not say.
  std::int64_t endNs = 0;
  std::string renderer, glVersion;
};

namespace detail {

/// The last line of `text` that starts with `prefix` (a carriage return before the newline goes),
/// parsed; a discarded value when there is none or it is not JSON.
inline nlohmann::json lastJsonLine(std::string_view text, std::string_view prefix) {
  size_t end = text.size();
  while (end > 0) {
    const size_t nl = text.rfind('\n', end - 1);
    const size_t begin = nl == std::string_view::npos ? 0 : nl + 1;
    std::string_view line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, prefix.size()) == prefix) return nlohmann::json::parse(line, nullptr, false);
    if (begin == 0) break;
    end = begin - 1;
  }
  return nlohmann::json(nlohmann::json::value_t::discarded);
}

/// Reads `key` of `object` as a number into `out`; false with `error` naming it otherwise.
template <class T>
bool number(const nlohmann::json& object, const char* key, T& out, const char* what, std::string& error) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) {
    error = std::string(what) + " has no number \"" + key + "\"";
    return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace detail

/// The last {"summary":{...}} line of the autoplay's standard output; nullopt with `error` when
/// there is none, it is not JSON or a field is missing or not a number.
inline std::optional<AutoplaySummary> parseAutoplaySummary(std::string_view output, std::string& error) {
  const nlohmann::json line = detail::lastJsonLine(output, "{\"summary\"");
  if (line.is_discarded() || !line.is_object() || !line.contains("summary") || !line.at("summary").is_object()) {
    error = "the autoplay printed no summary line";
    return std::nullopt;
  }
  const nlohmann::json& s = line.at("summary");
  AutoplaySummary r;
  const char* what = "the autoplay summary";
  if (!detail::number(s, "levels", r.levels, what, error) || !detail::number(s, "complete", r.complete, what, error) ||
      !detail::number(s, "failed", r.failed, what, error) || !detail::number(s, "stuck", r.stuck, what, error) ||
      !detail::number(s, "seconds", r.seconds, what, error) || !detail::number(s, "presses", r.presses, what, error) ||
      !detail::number(s, "cpu_seconds", r.cpuSeconds, what, error))
    return std::nullopt;
  return r;
}

/// The last frame statistics line ({"frames":...}) of a windowed run with --frame-stats; nullopt
/// with `error` when there is none or the frame times are missing.
inline std::optional<WindowedStats> parseWindowedStats(std::string_view output, std::string& error) {
  const nlohmann::json line = detail::lastJsonLine(output, "{\"frames\"");
  if (line.is_discarded() || !line.is_object()) {
    error = "the game printed no frame statistics";
    return std::nullopt;
  }
  WindowedStats r;
  const char* what = "the frame statistics";
  if (!detail::number(line, "frames", r.frames, what, error) ||
      !detail::number(line, "median_ms", r.medianMs, what, error) ||
      !detail::number(line, "p99_ms", r.p99Ms, what, error))
    return std::nullopt;
  if (line.contains("first_frame_monotonic_ns") &&
      !detail::number(line, "first_frame_monotonic_ns", r.firstFrameNs, what, error))
    return std::nullopt;
  for (auto [key, out] :
       {std::pair{"first_scene_frame_monotonic_ns", &r.firstSceneFrameNs}, std::pair{"end_monotonic_ns", &r.endNs}})
    if (line.contains(key) && !detail::number(line, key, *out, what, error)) return std::nullopt;
  for (auto [key, out] : {std::pair{"renderer", &r.renderer}, std::pair{"gl_version", &r.glVersion}})
    if (auto it = line.find(key); it != line.end() && it->is_string()) *out = it->get<std::string>();
  return r;
}

/// Where the memory went, from the last {"memory":{...}} line of a windowed run with --frame-stats:
/// each part's name with its size in MiB, in the game's order; empty when there is no such line.
inline std::vector<std::pair<std::string, double>> parseMemoryBreakdown(std::string_view output) {
  std::vector<std::pair<std::string, double>> parts;
  const nlohmann::json line = detail::lastJsonLine(output, "{\"memory\"");
  if (line.is_discarded() || !line.is_object() || !line.contains("memory") || !line.at("memory").is_object())
    return parts;
  for (const auto& [key, value] : line.at("memory").items()) {
    if (!value.is_number()) continue;
    const bool kb = key.size() > 3 && key.compare(key.size() - 3, 3, "_kb") == 0;
    parts.emplace_back(kb ? key.substr(0, key.size() - 3) : key, value.get<double>() / (kb ? 1024.0 : 1024.0 * 1024.0));
  }
  return parts;
}

}  // namespace nn::bench

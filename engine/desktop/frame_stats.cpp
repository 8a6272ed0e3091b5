/*
 * Reduces a run's frame times to percentiles and writes them as one JSON line, with clock readings
 * another process can compare with its own.
 */
#include "engine/desktop/frame_stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace nn {

FrameTimeSummary summarizeFrameTimes(std::vector<double> ms) {
  FrameTimeSummary s;
  s.frames = ms.size();
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  auto rank = [&](double p) {
    // Ranks count from 1, hence the - 1 below: for 10 frames the median is the 5th smallest, and
    // p99 is ceil(9.9), the 10th.
    size_t r = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size())));
    return ms[std::clamp<size_t>(r, 1, ms.size()) - 1];
  };
  s.medianMs = rank(0.5), s.p90Ms = rank(0.9), s.p99Ms = rank(0.99), s.maxMs = ms.back();
  return s;
}

std::string frameStatsLine(const FrameTimeSummary& s) {
  nlohmann::ordered_json j;
  j["frames"] = s.frames;
  j["median_ms"] = s.medianMs;
  j["p90_ms"] = s.p90Ms;
  j["p99_ms"] = s.p99Ms;
  j["max_ms"] = s.maxMs;
  // Zero or an empty string means unknown, and the key is then left out rather than written as a
  // misleading value.
  if (s.firstFrameNs) j["first_frame_monotonic_ns"] = s.firstFrameNs;
  if (s.firstSceneFrameNs) j["first_scene_frame_monotonic_ns"] = s.firstSceneFrameNs;
  if (s.endNs) j["end_monotonic_ns"] = s.endNs;
  if (!s.renderer.empty()) j["renderer"] = s.renderer;
  if (!s.glVersion.empty()) j["gl_version"] = s.glVersion;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);  // driver strings may not be UTF-8
}

std::int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace nn

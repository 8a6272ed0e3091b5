#pragma once
// Frame-time percentiles for --frame-stats, with when the first frame reached the screen and what
// drew it, so that a tool starting the game can tell its start-up time.
#include <cstdint>
#include <string>
#include <vector>

namespace nn {

struct FrameTimeSummary {
  size_t frames = 0;
  double medianMs = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;
  /// monotonicNs() right after the first frame was presented; 0 when none was.
  std::int64_t firstFrameNs = 0;
  /// monotonicNs() right after the first frame that drew a scene; 0 when none did.
  std::int64_t firstSceneFrameNs = 0;
  /// monotonicNs() when the run stopped taking frames and began to quit; 0 when unknown.
  std::int64_t endNs = 0;
  /// The OpenGL renderer and version strings; empty when unknown.
  std::string renderer, glVersion;
};

/// Nearest-rank percentiles of the frame times (milliseconds); all zero for no frames.
FrameTimeSummary summarizeFrameTimes(std::vector<double> milliseconds);
/// One line of JSON: {"frames":N,"median_ms":..,"p90_ms":..,"p99_ms":..,"max_ms":..}, followed by
/// "first_frame_monotonic_ns", "first_scene_frame_monotonic_ns", "end_monotonic_ns", "renderer" and "gl_version" when
/// they are known.
std::string frameStatsLine(const FrameTimeSummary& summary);
/// CLOCK_MONOTONIC in nanoseconds: one clock for every process on the machine, so another process
/// can subtract the time it started this one.
std::int64_t monotonicNs();

}  // namespace nn

#pragma once
// Frame-time percentiles for --frame-stats.
#include <string>
#include <vector>

namespace nn {

struct FrameTimeSummary {
  size_t frames = 0;
  double medianMs = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;
};

/// Nearest-rank percentiles of the frame times (milliseconds); all zero for no frames.
FrameTimeSummary summarizeFrameTimes(std::vector<double> milliseconds);
/// One line of JSON: {"frames":N,"median_ms":..,"p90_ms":..,"p99_ms":..,"max_ms":..}.
std::string frameStatsLine(const FrameTimeSummary& summary);

}  // namespace nn

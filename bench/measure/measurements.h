#pragma once
// The measurements nn_measure makes, each returning its figures in the order of the report.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/measure/report.h"

namespace nn::bench {

struct MeasureOptions {
  /// The release game and the in-process benchmark program.
  std::string game, benchProgram;
  /// Passed on to the benchmark program (e.g. --benchmark_filter=...).
  std::vector<std::string> benchArgs;
  /// Where temporary output goes while the run lasts.
  std::filesystem::path workDir;
  /// Frames of the windowed frame-time run, and runs per start-up measurement.
  long windowedFrames = 300;
  int startRuns = 5;
  /// Longest the autoplay of all levels may take (wall clock, seconds).
  double autoplayTimeout = 300;
};

/// Runs the benchmark program (its table passes through to our output) and picks the gameplay
/// figures from its JSON, which lands in `results` (null when the program failed).
std::vector<Figure> runGoogleBenchmarks(const MeasureOptions& options, nlohmann::json& results);

/// The autoplay of all levels headless: speed against real time, levels complete, CPU time and peak
/// memory, the memory last. Without --autoplay in the game, the peak memory of a headless level.
std::vector<Figure> measureAutoplay(const MeasureOptions& options);

/// The windowed game on a virtual 1280 x 720 display with the software renderer on two threads:
/// peak memory, time to the first frame (default start and level 3), the frame time of play (level 3
/// with its objective popup closed first) and then with that popup left open. Adds the OpenGL
/// renderer to `machine`. Without Xvfb every figure is skipped. The memory figures come first.
std::vector<Figure> measureWindowed(const MeasureOptions& options, nlohmann::ordered_json& machine);

}  // namespace nn::bench

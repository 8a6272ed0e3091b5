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
  /// The bare window program the game is compared with (bench/bare_window); empty skips the comparison.
  std::string bareWindow;
  /// Passed on to the benchmark program (e.g. --benchmark_filter=...).
  std::vector<std::string> benchArgs;
  /// Where temporary output goes while the run lasts.
  std::filesystem::path workDir;
  /// Frames of the windowed frame-time run, and runs per start-up measurement.
  long windowedFrames = 300;
  int startRuns = 5;
  /// Alternating starts of the bare window and the game for the comparison.
  int baselineRuns = 9;
  /// One section of the report ("google", "autoplay", "windowed", "baseline"); empty: all.
  std::string only;
  /// Longest the autoplay of all levels may take (wall clock, seconds).
  double autoplayTimeout = 300;
  /// Runs of the autoplay; its CPU figures are their medians (the machine is shared).
  int autoplayRuns = 5;
};

/// Runs the benchmark program (its table passes through to our output) and picks the gameplay
/// figures from its JSON, which lands in `results` (null when the program failed).
std::vector<Figure> runGoogleBenchmarks(const MeasureOptions& options, nlohmann::json& results);

/// The autoplay of all levels headless, autoplayRuns times: speed against real time and CPU time (the
/// medians), levels complete, and the peak memory last. Runs whose results differ are reported. Without --autoplay in
/// the game, the peak memory of a headless level.
std::vector<Figure> measureAutoplay(const MeasureOptions& options);

/// The windowed game on a virtual 1280 x 720 display with the software renderer on two threads:
/// peak memory, time to the first frame (default start and level 3), the frame time of play (level 3
/// with its objective popup closed first) and then with that popup left open. Adds the OpenGL
/// renderer to `machine`. Without Xvfb every figure is skipped. The memory figures come first.
std::vector<Figure> measureWindowed(const MeasureOptions& options, nlohmann::ordered_json& machine);

/// The game (level 3, one frame) against the bare window, alternating starts on one virtual display:
/// the ratios of the medians of start-to-first-frame, whole process wall and CPU time and peak RSS,
/// the absolute figures, first frame to exit, the peak RSS of play over the bare window, and the CPU
/// per wall second on the main menu and in play. Without Xvfb or the bare window every figure is skipped.
std::vector<Figure> measureAgainstBareWindow(const MeasureOptions& options);

}  // namespace nn::bench

#pragma once
// Child processes for whole-process measurements: started with posix_spawn (so the child's peak
// memory is its own, not a copy of ours), output captured, reaped with wait4 for its resource use.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nn::bench {

struct ChildSpec {
  /// Program (searched on PATH when it has no '/') and its arguments.
  std::vector<std::string> argv;
  /// Changes to our environment: a value sets the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  /// Text for the child's standard input (it sees end of input after it).
  std::string input;
  /// Standard output and error go to ours instead of being captured.
  bool passOutput = false;
  /// Killed after this long (wall clock).
  double timeoutSeconds = 300;
  /// Reads the child's anonymous resident memory (heap and private mappings, without the mapped
  /// files of its libraries) every 20 ms.
  bool sampleAnonMemory = false;
  /// Reads the child's CPU time (all its threads) every 20 ms into ChildResult::cpuTrace.
  bool sampleCpu = false;
};

/// The child's CPU time (user + system, seconds) at a moment of its run (seconds since its start).
struct CpuSample {
  double atSeconds = 0, cpuSeconds = 0;
};

struct ChildResult {
  /// False when the process could not be created; `error` says why.
  bool started = false;
  std::string error;
  /// Exit status, or -1 when a signal ended it (`signal`).
  int exitCode = -1;
  int signal = 0;
  bool timedOut = false;
  /// Captured output (empty with passOutput).
  std::string out, err;
  /// CPU time of the child from its resource use.
  double userSeconds = 0, systemSeconds = 0;
  /// Peak resident set size in kB, and the largest anonymous part sampled (0 without sampling).
  long maxRssKb = 0;
  long maxAnonKb = 0;
  /// With sampleCpu, in time order.
  std::vector<CpuSample> cpuTrace;
  /// monotonicNs() just before the child was created, and its wall time until reaped.
  std::int64_t startNs = 0;
  double wallSeconds = 0;

  bool ok() const { return started && exitCode == 0; }
  /// "exit status N", "killed by signal N", "timed out" or the start error.
  std::string failure() const;
};

/// CPU seconds per wall second over [fromSeconds, toSeconds] of a run, from the samples nearest
/// inside it; nullopt when the trace does not cover that stretch.
std::optional<double> cpuShare(const std::vector<CpuSample>& trace, double fromSeconds, double toSeconds);

/// Runs a child to its end (or its time-out) and returns what it did.
ChildResult runChild(const ChildSpec& job);

/// CLOCK_MONOTONIC in nanoseconds.
std::int64_t monotonicNs();

/// True when `program` names an executable file or one on PATH.
bool canRun(const std::string& program);

/// A fresh empty folder under `parent` for one child's files (a game run's preferences and logs).
std::filesystem::path scratchDir(const std::filesystem::path& parent);

/// The last `lines` non-blank lines of `text` on one line, joined by " / " (why a child failed).
std::string lastWords(const std::string& text, int lines);

}  // namespace nn::bench

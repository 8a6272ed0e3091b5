// The autoplay of all levels without a window: how much faster than real time the game simulates,
// and the headless game's peak memory.
#include <algorithm>

#include "bench/measure/child_output.h"
#include "bench/measure/measurements.h"
#include "bench/measure/process.h"

namespace nn::bench {
namespace {

using Goal = Figure::Goal;
// Measured and missing rows are given the same goals, so a failed figure still shows what it had
// to reach.
constexpr double kSpeedTarget = 2000, kRssTargetMb = 100;
const char* const kRssName = "peak RSS, headless";

// From units of 1024 bytes to decimal megabytes: 100000 becomes 102.4.
double megabytes(long kb) { return static_cast<double>(kb) * 1024 / 1e6; }

std::string whyFailed(const std::string& what, const ChildResult& r) {
  std::string why = "failed: " + what + ": " + r.failure();
  const std::string tail = lastWords(r.err, 3);
  if (!tail.empty()) why += "; its last words: " + tail;
  return why;
}

// Holds no memory row: callers add that one themselves, since memory can still be measured when
// the autoplay cannot. The names must match those of the full table in measureAutoplay, so that a
// row keeps its name whether or not it was measured.
std::vector<Figure> withoutAutoplay(const std::string& reason) {
  return {missing("autoplay speed, headless", "x real", reason, Goal::AtLeast, kSpeedTarget),
          missing("autoplay levels complete", "levels", reason), missing("autoplay game time", "s", reason),
          missing("autoplay CPU time", "s", reason), missing("autoplay CPU time, game's count", "s", reason)};
}

// Without the autoplay the headless memory still counts: level 3 for a minute of game time.
Figure headlessLevelRss(const MeasureOptions& o) {
  const std::filesystem::path data = scratchDir(o.workDir);
  ChildSpec job;
  job.argv = {o.game, "--headless", "--level", "3", "--data-dir", data.string()};
  // The 60 seconds are game time, while the timeout below limits the real time the process may
  // take.
  job.input = "wait 60\nquit\n";
  job.timeoutSeconds = 120;
  const ChildResult r = runChild(job);
  // Removed before the result is looked at, so a failed run leaves no folder behind either.
  std::filesystem::remove_all(data);
  if (!r.ok()) return missing(kRssName, "MB", whyFailed("the headless game on level 3", r), Goal::AtMost, kRssTargetMb);
  return measured(kRssName, megabytes(r.maxRssKb), "MB", Goal::AtMost, kRssTargetMb,
                  "the headless game on level 3 for 60 s of game time, as the game has no --autoplay");
}

}  // namespace

// Asks the game for its help first. If that fails, every row is missing; if the help lacks the
// option, only the memory is measured, by another run; otherwise the autoplay runs one or more
// times and the runs are merged into one table.
std::vector<Figure> measureAutoplay(const MeasureOptions& o) {
  ChildSpec help;
  help.argv = {o.game, "--help"};
  help.timeoutSeconds = 30;
  const ChildResult h = runChild(help);
  if (!h.ok()) {
    std::vector<Figure> figures = withoutAutoplay(whyFailed(o.game + " --help", h));
    figures.push_back(missing(kRssName, "MB", whyFailed(o.game + " --help", h), Goal::AtMost, kRssTargetMb));
    return figures;
  }
  if (h.out.find("--autoplay") == std::string::npos) {
    std::vector<Figure> figures = withoutAutoplay("skipped: the game has no --autoplay");
    figures.push_back(headlessLevelRss(o));
    return figures;
  }

  struct Run {
    ChildResult result;
    AutoplaySummary summary;
  };
  std::vector<Run> runs;
  std::vector<double> cpus, ownCounts;
  long peakKb = 0;
  std::string disagreement;
  // At least one run is made even for a count of zero or less, and a run without a summary returns
  // at once, so `runs` is not empty after the loop.
  for (int i = 0; i < std::max(o.autoplayRuns, 1); ++i) {
    const std::filesystem::path data = scratchDir(o.workDir);
    ChildSpec job;
    job.argv = {o.game, "--autoplay", "--headless", "--data-dir", data.string()};
    job.timeoutSeconds = o.autoplayTimeout;
    ChildResult r = runChild(job);
    // With its folder gone, a run's saved data cannot carry over into the next run.
    std::filesystem::remove_all(data);
    std::string error;
    // The exit code is deliberately not part of this test: a game that ended by itself with a
    // non-zero code still counts if its summary is readable. A run that never started, timed out
    // or died from a signal is not parsed, which leaves `error` empty, so the message below then
    // comes from whyFailed instead.
    const std::optional<AutoplaySummary> s =
        r.started && !r.timedOut && !r.signal ? parseAutoplaySummary(r.out, error) : std::nullopt;
    if (!s) {
      const std::string why = r.started && !r.timedOut && !r.signal ? "failed: " + error + " (" + r.failure() + ")"
                                                                    : whyFailed("the autoplay", r);
      std::vector<Figure> figures = withoutAutoplay(why);
      figures.push_back(missing(kRssName, "MB", why, Goal::AtMost, kRssTargetMb));
      return figures;
    }
    // The autoplay is deterministic: a run that plays differently is a fault worth seeing in the table.
    if (!runs.empty() && disagreement.empty()) {
      const AutoplaySummary& first = runs.front().summary;
      // The seconds are compared exactly, because equal play must give equal sums. Just the first
      // run that differs from run 1 is described.
      if (s->complete != first.complete || s->presses != first.presses || s->seconds != first.seconds)
        disagreement = "; run " + std::to_string(i + 1) + " played differently (" + std::to_string(s->complete) +
                       " complete, " + std::to_string(s->presses) + " presses, " + formatValue(s->seconds) + " s)";
    }
    cpus.push_back(r.userSeconds + r.systemSeconds);
    ownCounts.push_back(s->cpuSeconds);
    peakKb = std::max(peakKb, r.maxRssKb);
    // `r` is moved from here, so its times and peak must be read before this line.
    runs.push_back({std::move(r), *s});
  }
  // Counts, game time and exit code are taken from the first run; CPU times are medians over the
  // runs and the memory is their maximum.
  const ChildResult& r = runs.front().result;
  const AutoplaySummary* s = &runs.front().summary;
  const double cpu = median(cpus);
  std::string outcome = std::to_string(s->failed) + " failed, " + std::to_string(s->stuck) + " stuck, " +
                        std::to_string(s->presses) + " presses" + disagreement;
  if (r.exitCode != 0) outcome += "; the game ended with " + r.failure();
  const std::string over = "median of " + std::to_string(runs.size()) + " runs";
  // Speed is game time over CPU time, not wall time: 7200 game seconds for 3 CPU seconds give
  // 2400, above the goal of 2000. A CPU time of zero makes the row missing instead of dividing by
  // it. The goal for complete levels is the number of levels itself, so a single one short misses
  // it.
  std::vector<Figure> figures = {
      cpu > 0 ? measured("autoplay speed, headless", s->seconds / cpu, "x real", Goal::AtLeast, kSpeedTarget,
                         "simulated game seconds per CPU second (user + system) of the whole process, " + over)
              : missing("autoplay speed, headless", "x real", "failed: the autoplay used no measurable CPU time",
                        Goal::AtLeast, kSpeedTarget),
      measured("autoplay levels complete", s->complete, "of " + std::to_string(s->levels), Goal::AtLeast, s->levels,
               outcome),
      measured("autoplay game time", s->seconds, "s"),
      measured("autoplay CPU time", cpu, "s", Goal::None, 0, over),
      measured("autoplay CPU time, game's count", median(ownCounts), "s", Goal::None, 0, over),
      measured(kRssName, megabytes(peakKb), "MB", Goal::AtMost, kRssTargetMb,
               "the highest of the runs of the autoplay of all levels"),
  };
  return figures;
}

}  // namespace nn::bench

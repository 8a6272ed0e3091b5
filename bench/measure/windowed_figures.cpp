// The windowed game as a player on a slow machine without a GPU sees it: a 1280 x 720 window on a
// virtual display, drawn by the software renderer on two threads.
#include <algorithm>
#include <fstream>

#include "bench/measure/child_output.h"
#include "bench/measure/measurements.h"
#include "bench/measure/process.h"
#include "bench/measure/virtual_display.h"

namespace nn::bench {
namespace {

using Goal = Figure::Goal;
constexpr int kWidth = 1280, kHeight = 720;
// The frame budget is one frame at 60 Hz, about 16.67 ms.
constexpr double kFirstFrameTargetMs = 300, kRssTargetMb = 100, kFrameBudgetMs = 1000.0 / 60;

// Shared by the measured and the missing form of a figure, so its name is the same whether or not
// the run worked.
struct Names {
  const char* rss = "peak RSS, windowed";
  const char* anon = "peak anonymous RSS, windowed";
  const char* firstDefault = "first frame, default start";
  const char* firstLevel = "first frame, --level 3";
  const char* median = "windowed frame time, median";
  const char* p99 = "windowed frame time, p99";
  const char* popupMedian = "windowed frame time, objective popup open, median";
  const char* popupP99 = "windowed frame time, objective popup open, p99";
} const kNames;

// The button that closes level 3's objective popup, which a player taps at once.
constexpr const char* kCloseObjective = "Canvas/ObjectivePanel/Window/CloseButton";

// The order is a contract: measureWindowed replaces entries by index, with 0 and 1 for memory, 2
// and 3 for first frames, 4 and 5 for play, 6 and 7 for the open popup. A figure added in the
// middle shifts those numbers.
std::vector<Figure> allMissing(const std::string& reason) {
  return {missing(kNames.rss, "MB", reason, Goal::AtMost, kRssTargetMb),
          missing(kNames.anon, "MB", reason),
          missing(kNames.firstDefault, "ms", reason, Goal::AtMost, kFirstFrameTargetMs),
          missing(kNames.firstLevel, "ms", reason, Goal::AtMost, kFirstFrameTargetMs),
          missing(kNames.median, "ms", reason, Goal::AtMost, kFrameBudgetMs),
          missing(kNames.p99, "ms", reason, Goal::AtMost, kFrameBudgetMs),
          missing(kNames.popupMedian, "ms", reason, Goal::AtMost, kFrameBudgetMs),
          missing(kNames.popupP99, "ms", reason, Goal::AtMost, kFrameBudgetMs)};
}

// Converts units of 1024 bytes to megabytes of 1,000,000 bytes, so 100,000 kB becomes 102.4 MB and
// misses a 100 MB target.
double megabytes(long kb) { return static_cast<double>(kb) * 1024 / 1e6; }

// When stats is empty, error holds the text for the figure's note; callers test stats and not
// child.
struct WindowedRun {
  ChildResult child;
  std::optional<WindowedStats> stats;
  std::string error;
};

// Runs the game once to its end with a data directory of its own. The caller's arguments come
// first, then those common to each run. Failure of the process and unreadable statistics both come
// back as an empty stats with a reason.
WindowedRun runWindowed(const MeasureOptions& o, const VirtualDisplay& display, std::vector<std::string> args,
                        bool sampleMemory = false) {
  const std::filesystem::path data = scratchDir(o.workDir);
  ChildSpec job;
  job.argv = {o.game};
  job.argv.insert(job.argv.end(), args.begin(), args.end());
  job.argv.insert(job.argv.end(), {"--frame-stats", "--data-dir", data.string()});
  // SDL is told to use X11 so the window opens on the virtual display, and LP_NUM_THREADS limits
  // Mesa's software rasterizer to two threads.
  job.env = {{"DISPLAY", display.name()},
             {"LP_NUM_THREADS", "2"},
             {"SDL_VIDEODRIVER", "x11"},
             {"WAYLAND_DISPLAY", std::nullopt}};
  job.timeoutSeconds = 180;
  job.sampleAnonMemory = sampleMemory;
  WindowedRun run{runChild(job), std::nullopt, ""};
  // Removed before the result is looked at, so a failed run leaves no data directory behind
  // either.
  std::filesystem::remove_all(data);
  if (!run.child.ok()) {
    std::string argsText;
    for (const std::string& a : args) argsText += " " + a;
    // Lists only the caller's arguments, which tell the runs apart, as in "failed: the windowed
    // game --level 3 --frames 2: ...".
    run.error = "failed: the windowed game" + argsText + ": " + run.child.failure();
    if (std::string tail = lastWords(run.child.err, 3); !tail.empty()) run.error += "; its last words: " + tail;
    return run;
  }
  run.stats = parseWindowedStats(run.child.out, run.error);
  if (!run.stats) run.error = "failed: " + run.error;
  return run;
}

// Process start to the first presented frame, the median over the starts the options ask for.
Figure firstFrame(const MeasureOptions& o, const VirtualDisplay& display, const char* name,
                  std::vector<std::string> args) {
  // Only the time of the first frame is used, so each start is kept to two frames.
  args.insert(args.end(), {"--frames", "2"});
  std::vector<double> ms;
  // A setting of zero or less still gives one start, so ms is never empty when front() and back()
  // are read.
  for (int i = 0; i < std::max(o.startRuns, 1); ++i) {
    WindowedRun run = runWindowed(o, display, args);
    // One failed start makes the whole figure missing; there is no median over the starts that
    // worked.
    if (!run.stats) return missing(name, "ms", run.error, Goal::AtMost, kFirstFrameTargetMs);
    // Both times must come from the same clock. A first frame at or before the process start
    // cannot be a measurement, and the check keeps the difference below positive.
    if (run.stats->firstFrameNs <= run.child.startNs)
      return missing(name, "ms", "failed: the game did not report when its first frame was presented", Goal::AtMost,
                     kFirstFrameTargetMs);
    ms.push_back(static_cast<double>(run.stats->firstFrameNs - run.child.startNs) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  const std::string runs = ms.size() == 1 ? "one start"
                                          : "median of " + std::to_string(ms.size()) + " starts (" +
                                                formatValue(ms.front()) + " to " + formatValue(ms.back()) + " ms)";
  // Picks the lower middle for an even count: index 2 of five starts, index 1 of four. The figure
  // is therefore a time that one start really took, unlike median(), which may average two.
  return measured(name, ms[(ms.size() - 1) / 2], "ms", Goal::AtMost, kFirstFrameTargetMs,
                  runs + ", from creating the process to its first buffer swap");
}

// A script that closes the popup, then one blank line per frame: the game runs a frame per line
// and stops at --frames, so every timed frame is one of play.
std::optional<std::filesystem::path> playingScript(const MeasureOptions& o, long frames, std::string& error) {
  const std::filesystem::path file = o.workDir / "close-objective.nns";
  std::ofstream out(file);
  out << "click " << kCloseObjective << '\n' << std::string(static_cast<size_t>(frames), '\n');
  // Flushing brings a failed open or write to light here, and puts the whole script on disk before
  // the game is started with it.
  if (!out.flush()) {
    error = "failed: cannot write " + file.string();
    return std::nullopt;
  }
  return file;
}

}  // namespace

// Makes the long run with the popup open, the long run of play, and then the first-frame starts,
// one after another on one display. Each group fails on its own, so the result has eight figures
// in a fixed order whatever happens. The display object lives until the return, after the last
// child has ended.
std::vector<Figure> measureWindowed(const MeasureOptions& o, nlohmann::ordered_json& machine) {
  std::string error;
  std::unique_ptr<VirtualDisplay> display = VirtualDisplay::start(kWidth, kHeight, error);
  if (!display) return allMissing("skipped: " + error);

  // Begins with eight missing figures and empty notes; the steps below either replace an entry or
  // give it its reason.
  std::vector<Figure> figures = allMissing("");
  const std::string frameCount = std::to_string(o.windowedFrames);
  const std::string where =
      " of level 3 at " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ", LP_NUM_THREADS=2";
  // The popup stays open for the whole run: the heaviest interface a level shows, and the memory.
  WindowedRun popup = runWindowed(o, *display, {"--level", "3", "--frames", frameCount}, true);
  if (popup.stats) {
    const std::string how =
        std::to_string(popup.stats->frames) + " frames" + where + ", the objective popup never closed";
    figures[0] = measured(kNames.rss, megabytes(popup.child.maxRssKb), "MB", Goal::AtMost, kRssTargetMb, how);
    figures[1] =
        measured(kNames.anon, megabytes(popup.child.maxAnonKb), "MB", Goal::None, 0,
                 "heap and private mappings, sampled every 20 ms; the rest of the RSS is mapped library files, "
                 "most of them the software renderer's");
    figures[6] = measured(kNames.popupMedian, popup.stats->medianMs, "ms", Goal::AtMost, kFrameBudgetMs, how);
    figures[7] = measured(kNames.popupP99, popup.stats->p99Ms, "ms", Goal::AtMost, kFrameBudgetMs, how);
    // formatReport prints its OpenGL line only when gl_renderer is present, so the report must be
    // formatted after this run.
    if (!popup.stats->renderer.empty()) machine["gl_renderer"] = popup.stats->renderer;
    if (!popup.stats->glVersion.empty()) machine["gl_version"] = popup.stats->glVersion;
  } else {
    // Only the note changes; name, unit and target stay as allMissing set them.
    for (int i : {0, 1, 6, 7}) figures[static_cast<size_t>(i)].note = popup.error;
  }
  std::string playError;
  if (auto script = playingScript(o, o.windowedFrames, playError)) {
    WindowedRun play = runWindowed(o, *display, {"--level", "3", "--frames", frameCount, "--script", script->string()});
    if (play.stats) {
      const std::string how =
          std::to_string(play.stats->frames) + " frames" + where + ", after its objective popup was closed";
      figures[4] = measured(kNames.median, play.stats->medianMs, "ms", Goal::AtMost, kFrameBudgetMs, how);
      figures[5] = measured(kNames.p99, play.stats->p99Ms, "ms", Goal::AtMost, kFrameBudgetMs, how);
    } else {
      playError = play.error;
    }
  }
  // Still empty only if the script was written and its run gave statistics; otherwise it holds the
  // reason from whichever step failed.
  if (!playError.empty())
    for (int i : {4, 5}) figures[static_cast<size_t>(i)].note = playError;
  // These starts do not depend on the runs above and are made even if those failed.
  figures[2] = firstFrame(o, *display, kNames.firstDefault, {});
  figures[3] = firstFrame(o, *display, kNames.firstLevel, {"--level", "3"});
  return figures;
}

}  // namespace nn::bench

// The game against the least a windowed program can be: a bare SDL2 + OpenGL 3.3 window that
// clears once and exits, started alternately with the game on the same display so that both meet
// the same machine load. The goals are the ratios; the absolute figures stand beside them.
#include <algorithm>
#include <fstream>

#include "bench/measure/child_output.h"
#include "bench/measure/measurements.h"
#include "bench/measure/process.h"
#include "bench/measure/virtual_display.h"

namespace nn::bench {
namespace {

using Goal = Figure::Goal;
// The quit limit is two frames at 60 per second, about 33.3 ms. The extra memory is a difference
// in MiB, not a ratio, and the menu share is a fraction of one core, multiplied by 100 where it is
// used.
constexpr double kFirstFrameRatio = 1.2, kExtraRssMib = 20, kQuitMs = 2 * 1000.0 / 60, kMenuCpuShare = 0.15;

// Kept in one place so that a skipped row and a measured row carry the same name.
struct Names {
  const char* firstRatio = "first frame vs bare window";
  const char* first = "first frame, --level 3 --frames 1";
  const char* sceneRatio = "first frame of the level vs bare window";
  const char* scene = "first frame of the level, --level 3";
  const char* bareFirst = "first frame, bare window";
  const char* quit = "quit to exit, --level 3 --frames 1";
  const char* bareQuit = "first frame to exit, bare window";
  const char* wallRatio = "process wall time vs bare window";
  const char* cpuRatio = "process CPU time vs bare window";
  const char* rssRatio = "peak RSS vs bare window";
  const char* wall = "process wall time, --level 3 --frames 1";
  const char* bareWall = "process wall time, bare window";
  const char* cpu = "process CPU time, --level 3 --frames 1";
  const char* bareCpu = "process CPU time, bare window";
  const char* rss = "peak RSS, --level 3 --frames 1";
  const char* bareRss = "peak RSS, bare window";
  const char* extraRss = "peak RSS in play over bare window";
  const char* menuCpu = "CPU per wall second, main menu";
  const char* playCpu = "CPU per wall second, level 3";
} const kNames;

// Binary MiB, unlike the decimal megabytes of the autoplay table: 20480 becomes 20.
double mib(long kb) { return static_cast<double>(kb) / 1024; }

// One start of a program: what the comparison takes from it.
struct Start {
  // firstMs, sceneMs and wallMs count from the start of the process; quitMs counts from the end of
  // the frames to the end of the process.
  double firstMs = 0, sceneMs = 0, quitMs = 0, wallMs = 0, cpuMs = 0, rssMib = 0;
};

// One entry per start in each vector. Medians are later taken of each vector by itself, so the
// median time and the median memory may come from different starts.
struct Series {
  std::vector<double> firstMs, sceneMs, quitMs, wallMs, cpuMs, rssMib;
  void add(const Start& s) {
    firstMs.push_back(s.firstMs), sceneMs.push_back(s.sceneMs), quitMs.push_back(s.quitMs), wallMs.push_back(s.wallMs);
    cpuMs.push_back(s.cpuMs), rssMib.push_back(s.rssMib);
  }
};

// SDL is held to X11 and to the virtual display, so a Wayland session around the benchmark does
// not receive the window. LP_NUM_THREADS fixes the software rasterizer at two threads, which keeps
// CPU time and memory from depending on the number of cores.
std::vector<std::pair<std::string, std::optional<std::string>>> displayEnv(const VirtualDisplay& display) {
  return {{"DISPLAY", display.name()},
          {"LP_NUM_THREADS", "2"},
          {"SDL_VIDEODRIVER", "x11"},
          {"WAYLAND_DISPLAY", std::nullopt}};
}

// Starts `argv` once; nullopt with `error` when it fails or does not say when it drew.
std::optional<Start> startOnce(const MeasureOptions& o, const VirtualDisplay& display, std::vector<std::string> argv,
                               bool game, std::string& error) {
  // Stays empty for the bare window, which reads no arguments and keeps no data.
  std::filesystem::path data;
  if (game) {
    data = scratchDir(o.workDir);
    argv.insert(argv.end(), {"--data-dir", data.string()});
  }
  ChildSpec job;
  job.argv = argv;
  job.env = displayEnv(display);
  job.timeoutSeconds = 60;
  const ChildResult r = runChild(job);
  if (game) std::filesystem::remove_all(data);
  if (!r.ok()) {
    error = "failed: " + argv[0] + ": " + r.failure();
    if (std::string tail = lastWords(r.err, 3); !tail.empty()) error += "; its last words: " + tail;
    return std::nullopt;
  }
  const std::optional<WindowedStats> stats = parseWindowedStats(r.out, error);
  // A line without the time leaves firstFrameNs at 0, which this test catches too; past it, the
  // time to the first frame is positive. Both stamps have to come from the monotonic clock for the
  // subtraction to mean anything.
  if (!stats || stats->firstFrameNs <= r.startNs) {
    error = "failed: " + argv[0] + " did not report when its first frame was presented";
    return std::nullopt;
  }
  Start s;
  // For example, a start at 5,000,000,000 ns and a frame at 5,120,000,000 ns give 120 ms.
  s.firstMs = static_cast<double>(stats->firstFrameNs - r.startNs) / 1e6;
  // A game that does not tell draws its scene in its first frame; the bare window has none.
  const std::int64_t scene = stats->firstSceneFrameNs ? stats->firstSceneFrameNs : stats->firstFrameNs;
  s.sceneMs = static_cast<double>(scene - r.startNs) / 1e6;
  s.wallMs = r.wallSeconds * 1000;
  // From the end of the frames (the game says when; the bare window ends at its one frame).
  const std::int64_t end = stats->endNs ? stats->endNs : stats->firstFrameNs;
  // Wall time less the time from start to last frame: 400 ms in all with the frames ending at 380
  // ms leaves 20 ms for quitting. The two come from separate readings, so the result is held at
  // zero or above.
  s.quitMs = std::max(0.0, s.wallMs - static_cast<double>(end - r.startNs) / 1e6);
  s.cpuMs = (r.userSeconds + r.systemSeconds) * 1000;
  s.rssMib = mib(r.maxRssKb);
  return s;
}

// The game's help names the option: an older build without it is still measured, as it runs.
bool gameOffers(const MeasureOptions& o, const std::string& option) {
  ChildSpec help;
  help.argv = {o.game, "--help"};
  help.timeoutSeconds = 30;
  const ChildResult h = runChild(help);
  // A help that fails counts as not offering the option, so the run goes on without it.
  return h.ok() && h.out.find(option) != std::string::npos;
}

// CPU per wall second of the game over a stretch of a run in real time, the frame cap on.
Figure cpuShareOf(const MeasureOptions& o, const VirtualDisplay& display, const char* name,
                  std::vector<std::string> args, const std::string& script, double from, double to, Goal goal,
                  double target, const std::string& what) {
  // The script lies inside the data folder, so removing the folder takes both. `file` is built
  // from `data`, which must therefore be declared first.
  const std::filesystem::path data = scratchDir(o.workDir), file = data / "script.nns";
  // The unnamed stream is closed at the end of this statement, so the script is fully written
  // before the game starts.
  std::ofstream(file) << script;
  ChildSpec job;
  job.argv = {o.game};
  job.argv.insert(job.argv.end(), args.begin(), args.end());
  job.argv.insert(job.argv.end(), {"--script", file.string(), "--data-dir", data.string()});
  job.env = displayEnv(display);
  // A minute of real time beyond the end of the stretch: a stretch ending at 14 s allows 74 s.
  job.timeoutSeconds = to + 60;
  job.sampleCpu = true;
  const ChildResult r = runChild(job);
  std::filesystem::remove_all(data);
  if (!r.ok()) return missing(name, "% core", "failed: " + what + ": " + r.failure(), goal, target);
  // `from` and `to` are seconds of the run, read against the CPU samples that sampleCpu asked for.
  // A run that ended too early has no share and must not be reported as a low one.
  const std::optional<double> share = cpuShare(r.cpuTrace, from, to);
  if (!share)
    return missing(name, "% core", "failed: " + what + ": the run ended before the stretch measured", goal, target);
  // 100 stands for one core kept busy, so several threads together can go above it.
  return measured(name, *share * 100, "% core", goal, target,
                  what + ", seconds " + formatValue(from) + " to " + formatValue(to) +
                      " of the run, every thread of the process, LP_NUM_THREADS=2");
}

}  // namespace

// Three stages: alternating one-frame starts of both programs, one longer run for memory, then two
// real-time runs for the CPU share. A failed start in the first stage gives up the whole table,
// while a failure in a later stage costs just the row it was measured for.
std::vector<Figure> measureAgainstBareWindow(const MeasureOptions& o) {
  std::vector<Figure> figures;
  // Called just while `figures` is still empty, so the result holds nothing but missing rows. The
  // plain values that stand beside the ratios are left out.
  auto skipAll = [&](const std::string& why) {
    for (const char* n : {kNames.firstRatio, kNames.quit, kNames.wallRatio, kNames.cpuRatio, kNames.rssRatio,
                          kNames.extraRss, kNames.menuCpu, kNames.playCpu})
      figures.push_back(missing(n, "", why));
    return figures;
  };
  if (o.bareWindow.empty() || !canRun(o.bareWindow)) return skipAll("skipped: no bare window program (--bare)");
  std::string error;
  std::unique_ptr<VirtualDisplay> display = VirtualDisplay::start(1280, 720, error);
  if (!display) return skipAll("skipped: " + error);

  // The bare window swaps without waiting, so the game drops its frame cap where it can; time
  // spent waiting for the cap would otherwise count against it.
  const bool uncapped = gameOffers(o, "--no-frame-cap");
  std::vector<std::string> game = {o.game, "--level", "3", "--frames", "1", "--frame-stats"};
  if (uncapped) game.push_back("--no-frame-cap");
  Series g, b;
  const int runs = std::max(o.baselineRuns, 1);
  for (int i = 0; i < runs; ++i) {
    std::optional<Start> bare = startOnce(o, *display, {o.bareWindow}, false, error);
    // The game starts only after the bare window succeeded, so `error` keeps the failure that came
    // first. Results are added in pairs, which keeps both series the same length.
    std::optional<Start> ours = bare ? startOnce(o, *display, game, true, error) : std::nullopt;
    if (!ours) return skipAll(error);
    b.add(*bare), g.add(*ours);
  }
  const std::string runsText =
      "medians of " + std::to_string(runs) + " alternating starts on a 1280x720 virtual display";
  auto ratio = [&](const char* name, const std::vector<double>& ours, const std::vector<double>& bare, Goal goal,
                   double target, const char* unit) {
    // A ratio of medians, not a median of ratios: 180 ms against 150 ms gives 1.2, which just
    // meets the first-frame goal. A bare median of zero gives 0 instead of a division by zero.
    const double mg = median(ours), mb = median(bare);
    return measured(
        name, mb > 0 ? mg / mb : 0, "x", goal, target,
        runsText + ": the game " + formatValue(mg) + " " + unit + ", the bare window " + formatValue(mb) + " " + unit);
  };
  figures.push_back(ratio(kNames.firstRatio, g.firstMs, b.firstMs, Goal::AtMost, kFirstFrameRatio, "ms"));
  // Set against the bare window's first frame, since it has no scene to draw. It has no goal, as
  // the game may present a backdrop before the scene.
  figures.push_back(ratio(kNames.sceneRatio, g.sceneMs, b.firstMs, Goal::None, 0, "ms"));
  figures.push_back(ratio(kNames.wallRatio, g.wallMs, b.wallMs, Goal::None, 0, "ms"));
  figures.push_back(ratio(kNames.cpuRatio, g.cpuMs, b.cpuMs, Goal::None, 0, "ms"));
  figures.push_back(ratio(kNames.rssRatio, g.rssMib, b.rssMib, Goal::None, 0, "MiB"));
  figures.push_back(measured(kNames.first, median(g.firstMs), "ms"));
  figures.push_back(measured(kNames.bareFirst, median(b.firstMs), "ms"));
  figures.push_back(measured(kNames.scene, median(g.sceneMs), "ms", Goal::None, 0,
                             "the first swap after the level's scene is active (before it, the window shows the "
                             "splash's backdrop)"));
  // Only this duration has a goal of its own; the bare window's figure below is there for
  // comparison.
  figures.push_back(measured(kNames.quit, median(g.quitMs), "ms", Goal::AtMost, kQuitMs,
                             "from the game's last frame, when it begins to quit, to the process reaped"));
  figures.push_back(measured(kNames.bareQuit, median(b.quitMs), "ms"));
  figures.push_back(measured(kNames.wall, median(g.wallMs), "ms"));
  figures.push_back(measured(kNames.bareWall, median(b.wallMs), "ms"));
  figures.push_back(measured(kNames.cpu, median(g.cpuMs), "ms", Goal::None, 0, "user + system, every thread"));
  figures.push_back(measured(kNames.bareCpu, median(b.cpuMs), "ms"));
  figures.push_back(measured(kNames.rss, median(g.rssMib), "MiB"));
  figures.push_back(measured(kNames.bareRss, median(b.rssMib), "MiB"));

  // Play lasts longer than one frame: clips and meshes arrive after it. Ten seconds of level 3.
  {
    const std::filesystem::path data = scratchDir(o.workDir), file = data / "play.nns";
    std::ofstream(file) << "click Canvas/ObjectivePanel/Window/CloseButton\nwait 10\n";
    ChildSpec job;
    job.argv = {o.game, "--level", "3", "--script", file.string(), "--frame-stats", "--data-dir", data.string()};
    job.env = displayEnv(*display);
    job.timeoutSeconds = 120;
    const ChildResult r = runChild(job);
    std::filesystem::remove_all(data);
    // The peak of this one run less the median of the bare starts: 90 MiB against 60 gives 30,
    // over the limit of 20. A failed run still yields a row, marked missing.
    figures.push_back(
        r.ok()
            ? measured(
                  kNames.extraRss, mib(r.maxRssKb) - median(b.rssMib), "MiB", Goal::AtMost, kExtraRssMib,
                  "level 3 played for 10 s (" + formatValue(mib(r.maxRssKb)) + " MiB) against the bare window's median")
            : missing(kNames.extraRss, "MiB", "failed: 10 s of level 3: " + r.failure(), Goal::AtMost, kExtraRssMib));
    // The game's own count of where it went at the end of that run.
    for (const auto& [part, size] : parseMemoryBreakdown(r.out))
      figures.push_back(measured("memory at the end of play: " + part, size, "MiB", Goal::None, 0,
                                 "the game's count after 10 s of level 3 (--frame-stats); the software driver keeps "
                                 "textures and meshes in ordinary memory, so they are part of the heap"));
  }
  // The main menu is up from about 6.5 s after the start (the splash and the loading scene first).
  figures.push_back(cpuShareOf(o, *display, kNames.menuCpu, {}, "wait 14\n", 9, 14, Goal::AtMost, kMenuCpuShare * 100,
                               "the main menu"));
  // The script waits 8 s after the click, so the run should reach the end of the stretch from 3 to
  // 8 s. The first three seconds are left out to keep the start-up from counting as play. This
  // share is reported without a goal, unlike the menu's.
  figures.push_back(cpuShareOf(o, *display, kNames.playCpu, {"--level", "3"},
                               "click Canvas/ObjectivePanel/Window/CloseButton\nwait 8\n", 3, 8, Goal::None, 0,
                               "level 3 with its popup closed, standing still"));
  return figures;
}

}  // namespace nn::bench

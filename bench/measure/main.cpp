// nn_measure: every benchmark figure of the game in one report. Runs the in-process benchmarks,
// the headless autoplay and the windowed game as child processes, prints the table and writes
// one JSON file with the machine, the figures and the in-process benchmarks' own results.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>

#include "bench/measure/machine.h"
#include "bench/measure/measurements.h"

namespace {

const char* const kUsage =
    "usage: nn_measure --game GAME --bench NN_BENCH [--bare BARE_WINDOW] --out FILE [--frames N] [--starts N]\n"
    "                  [--baseline-runs N] [--autoplay-runs N] [--only SECTION] [-- BENCHMARK ARGS]\n"
    "  --game GAME     the release game executable\n"
    "  --bench NN_BENCH  the in-process benchmark program (arguments after -- go to it)\n"
    "  --bare BARE_WINDOW  the bare window program the game is compared with\n"
    "  --out FILE      the JSON report (machine, figures, the benchmark program's results)\n"
    "  --frames N      frames of the windowed frame-time run (default 300)\n"
    "  --starts N      starts per first-frame measurement, the median is reported (default 5)\n"
    "  --baseline-runs N  alternating starts of the bare window and the game (default 9)\n"
    "  --autoplay-runs N  runs of the headless autoplay, its CPU figures their medians (default 5)\n"
    "  --only SECTION  one part of the report: google, autoplay, windowed or baseline\n";

// Accepts a whole decimal number from 1 to 100000. The end pointer rejects empty text and trailing
// characters such as "12x"; a number too large for long is clamped by strtol and then fails the
// upper bound. `out` is written even when the answer is false.
bool positive(const std::string& text, long& out) {
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() && *end == '\0' && out > 0 && out <= 100000;
}

std::string nowText() {
  char buf[64];
  const std::time_t t = std::time(nullptr);
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", std::localtime(&t));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  using nn::bench::Figure;
  nn::bench::MeasureOptions o;
  std::filesystem::path outFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the current option and moves the loop's own `i` onto it, so the
    // loop does not read it again as an option. With nothing left it ends the program with status
    // 2.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "nn_measure: %s needs a value\n%s", name, kUsage);
        std::exit(2);
      }
      return argv[++i];
    };
    long n = 0;
    if (a == "--") {
      // Whatever follows "--" goes to the benchmark program unread, even text that looks like one
      // of our options.
      o.benchArgs.assign(argv + i + 1, argv + argc);
      break;
    } else if (a == "--game") {
      o.game = value("--game");
    } else if (a == "--bench") {
      o.benchProgram = value("--bench");
    } else if (a == "--only") {
      o.only = value("--only");
      // Checked while parsing, so a misspelt section ends the program before any measurement
      // starts.
      if (o.only != "google" && o.only != "autoplay" && o.only != "windowed" && o.only != "baseline") {
        std::fprintf(stderr, "nn_measure: --only expects google, autoplay, windowed or baseline, got '%s'\n%s",
                     o.only.c_str(), kUsage);
        return 2;
      }
    } else if (a == "--bare") {
      o.bareWindow = value("--bare");
    } else if (a == "--out") {
      outFile = value("--out");
    } else if (a == "--frames" || a == "--starts" || a == "--baseline-runs" || a == "--autoplay-runs") {
      if (!positive(value(a.c_str()), n)) {
        // By now `value` has moved `i` on, so argv[i] is the rejected text and `a` still the
        // option.
        std::fprintf(stderr, "nn_measure: %s expects a whole number from 1 to 100000, got '%s'\n", a.c_str(), argv[i]);
        return 2;
      }
      if (a == "--frames")
        o.windowedFrames = n;
      else if (a == "--baseline-runs")
        o.baselineRuns = static_cast<int>(n);
      else if (a == "--autoplay-runs")
        o.autoplayRuns = static_cast<int>(n);
      else
        o.startRuns = static_cast<int>(n);
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "nn_measure: unknown option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // --bare is not among the required options, since an empty path only skips the comparison with
  // the bare window.
  if (o.game.empty() || o.benchProgram.empty() || outFile.empty()) {
    std::fprintf(stderr, "nn_measure: --game, --bench and --out are needed\n%s", kUsage);
    return 2;
  }

  nlohmann::ordered_json machine = nn::bench::describeMachine();
  machine["date"] = nowText();
  // The process id keeps runs going on at the same time apart. A folder left by an earlier process
  // with the same id is cleared before use.
  o.workDir = std::filesystem::temp_directory_path() / ("nn-measure-" + std::to_string(::getpid()));
  std::filesystem::remove_all(o.workDir);
  std::filesystem::create_directories(o.workDir);

  std::vector<Figure> figures;
  auto add = [&](std::vector<Figure> more) { figures.insert(figures.end(), more.begin(), more.end()); };
  nlohmann::json google;
  // An exception from any section removes the work folder and ends with status 1 before a report
  // is written, so figures already measured are dropped.
  try {
    // Tells whether a section is wanted; an empty `only` wants them all. The heading is flushed so
    // that it shows before the long measurement begins, and the in-process section passes none.
    auto section = [&](const char* name, const char* heading) {
      const bool on = o.only.empty() || o.only == name;
      if (on && heading) std::fputs(heading, stdout), std::fflush(stdout);
      return on;
    };
    // The in-process benchmarks first, while nothing else of ours runs.
    std::vector<Figure> inProcess, autoplay, windowed, baseline;
    if (section("google", nullptr)) inProcess = nn::bench::runGoogleBenchmarks(o, google);
    if (section("autoplay", "\nautoplay of all levels, headless ...\n")) autoplay = nn::bench::measureAutoplay(o);
    if (section("windowed", "windowed game on a virtual display ...\n"))
      windowed = nn::bench::measureWindowed(o, machine);
    if (section("baseline", "the game against a bare window ...\n")) baseline = nn::bench::measureAgainstBareWindow(o);
    // The order of the report: speed, load and frame costs, memory, start-up, frame time, the bare window.
    if (!autoplay.empty()) add({autoplay.begin(), autoplay.end() - 1});
    add(inProcess);
    // The last autoplay figure is the peak memory, held back above so that it follows the
    // in-process figures. If autoplay returned just one figure, the range above is empty and that
    // figure is added here.
    if (!autoplay.empty()) add({autoplay.back()});
    add(windowed);
    add(baseline);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nn_measure: %s\n", e.what());
    std::filesystem::remove_all(o.workDir);
    return 1;
  }
  std::filesystem::remove_all(o.workDir);

  nlohmann::ordered_json report;
  // Copied only now because measureWindowed receives `machine` by reference and adds to it.
  report["machine"] = machine;
  report["figures"] = nlohmann::ordered_json::array();
  for (const Figure& f : figures) report["figures"].push_back(nn::bench::figureJson(f));
  // Stays null in the report when the in-process section was not selected or its program failed.
  report["google_benchmark"] = google;
  // A bare file name such as "report.json" has no parent, and there is then no folder to create.
  if (outFile.has_parent_path()) std::filesystem::create_directories(outFile.parent_path());
  std::ofstream out(outFile);
  out << report.dump(2) << '\n';
  if (!out) {
    std::fprintf(stderr, "nn_measure: cannot write %s\n", outFile.c_str());
    return 1;
  }
  std::cout << nn::bench::formatReport(machine, figures) << "\nwritten to " << outFile.string() << '\n';
  // The report is written and printed even when figures failed; the exit status tells a script
  // about it. A note must begin with "failed:" to count, so skipped figures still give 0. Usage
  // errors give 2 instead.
  bool failed = false;
  for (const Figure& f : figures) failed = failed || f.note.rfind("failed:", 0) == 0;
  return failed ? 1 : 0;
}

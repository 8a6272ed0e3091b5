// The in-process benchmarks: run as a child, their JSON read back for the gameplay figures.
#include <fstream>

#include "bench/measure/measurements.h"
#include "bench/measure/process.h"

namespace nn::bench {
namespace {

// Converts by way of nanoseconds: `scale` gives the nanoseconds in one unit, and a unit other than
// s, ms or us counts as ns. 2.5 from "ms" to "us" is 2.5 * 1e6 / 1e3 = 2500.
double toUnit(double value, const std::string& from, const std::string& to) {
  auto scale = [](const std::string& u) { return u == "s" ? 1e9 : u == "ms" ? 1e6 : u == "us" ? 1e3 : 1.0; };
  return value * scale(from) / scale(to);
}

// The entry for `name`: the median over repetitions when there are some, else the single run.
const nlohmann::json* findRun(const nlohmann::json& results, const std::string& name) {
  // The returned pointer aims into `results`, so it holds only while that JSON lives unchanged.
  const nlohmann::json* single = nullptr;
  auto list = results.find("benchmarks");
  if (list == results.end() || !list->is_array()) return nullptr;
  for (const nlohmann::json& b : *list) {
    // An aggregate entry carries a suffix in its name, such as "_median", but keeps the plain
    // benchmark name in run_name, so either may match.
    if (b.value("run_name", "") != name && b.value("name", "") != name) continue;
    if (b.value("run_type", "") == "aggregate") {
      // A median ends the search wherever it stands in the list. Other aggregates, such as the
      // mean, are passed over and never stand in for a single run.
      if (b.value("aggregate_name", "") == "median") return &b;
    } else if (!single) {
      single = &b;
    }
  }
  return single;
}

Figure pick(const nlohmann::json& results, const std::string& benchmark, std::string name, const std::string& unit,
            Figure::Goal goal = Figure::Goal::None, double target = 0) {
  // Null is the mark runGoogleBenchmarks leaves for a failed run or unreadable JSON. The prefix of
  // the note matters: main turns "failed:" into exit status 1, while "skipped:", as after a
  // benchmark filter, leaves it at 0.
  if (results.is_null())
    return missing(std::move(name), unit, "failed: the benchmark program did not finish", goal, target);
  const nlohmann::json* run = findRun(results, benchmark);
  if (!run) return missing(std::move(name), unit, "skipped: " + benchmark + " was not run", goal, target);
  if (run->value("error_occurred", false))
    return missing(std::move(name), unit, "failed: " + benchmark + ": " + run->value("error_message", "error"), goal,
                   target);
  const double value = toUnit(run->value("real_time", 0.0), run->value("time_unit", "ns"), unit);
  return measured(std::move(name), value, unit, goal, target);
}

}  // namespace

std::vector<Figure> runGoogleBenchmarks(const MeasureOptions& o, nlohmann::json& results) {
  const std::filesystem::path out = o.workDir / "google_benchmark.json";
  // An older file must go first, or it could be read as the result of this run.
  std::filesystem::remove(out);
  ChildSpec job;
  // Three repetitions and their median: the figures hold up on a machine that is busy with other work.
  job.argv = {o.benchProgram, "--benchmark_out=" + out.string(), "--benchmark_out_format=json",
              "--benchmark_repetitions=3", "--benchmark_display_aggregates_only=true"};
  // The caller's arguments come last, so a flag repeated there takes effect over the one set
  // above.
  job.argv.insert(job.argv.end(), o.benchArgs.begin(), o.benchArgs.end());
  job.passOutput = true;
  job.timeoutSeconds = 600;
  const ChildResult r = runChild(job);
  results = nullptr;
  if (r.ok()) {
    std::ifstream in(out);
    // With exceptions off, broken JSON comes back as a discarded value, which becomes null so that
    // `pick` has one failure mark to test.
    results = nlohmann::json::parse(in, nullptr, false);
    if (results.is_discarded()) results = nullptr;
  }
  std::filesystem::remove(out);
  std::vector<Figure> figures = {
      pick(results, "BM_GamePlayLoad/cold:1", "gameplay scene load, first", "ms", Figure::Goal::AtMost, 20),
      pick(results, "BM_GamePlayLoad/cold:0", "gameplay scene load, again", "ms", Figure::Goal::AtMost, 20),
      pick(results, "BM_GamePlayIdleFrame", "gameplay idle frame, level 3", "us"),
      pick(results, "BM_GamePlayAimRay", "aim ray in the house", "ns"),
  };
  // Results are null here, so each figure is already a missing one; its general note gives way to
  // the actual reason, such as a time-out or an exit status.
  if (!r.ok())
    for (Figure& f : figures) f.note = "failed: the benchmark program: " + r.failure();
  return figures;
}

}  // namespace nn::bench

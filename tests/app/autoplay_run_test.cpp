// The real nightnursery executable with --autoplay --headless on the game's own scenes: the bot
// wins every level from what the player is shown, with the demons in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_process.h"

namespace nn {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::GameRun;
using test::readFile;

class AutoplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("autoplay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game with `args` on the real assets, its temporary files under our folder, no display.
  GameRun run(std::vector<std::string> args) {
    std::vector<std::string> env = test::childEnvironment(
        {"NN_ASSETS=", "TMPDIR="}, {std::string("NN_ASSETS=") + NN_ASSETS_DIR, "TMPDIR=" + (dir_ / "tmp").string()});
    return test::runGame(std::move(args), std::move(env), "/dev/null", dir_);
  }

  // Checks the level lines of `r` against `first`..`last`, all complete, and the summary after
  // them adding them up; returns the summary.
  json expectAllComplete(const GameRun& r, int first, int last) {
    const std::size_t levels = static_cast<std::size_t>(last - first + 1);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = r.lines();
    EXPECT_EQ(lines.size(), levels + 1) << r.err;
    if (lines.size() != levels + 1) return {};
    const std::regex shape(R"re(\{"level":\d+,"result":"(complete|failed|stuck)","seconds":[0-9.]+,"presses":\d+\})re");
    double seconds = 0;
    int presses = 0;
    for (std::size_t i = 0; i < levels; ++i) {
      EXPECT_TRUE(std::regex_match(lines[i], shape)) << lines[i];
      json line = json::parse(lines[i]);
      EXPECT_EQ(line["level"], first + static_cast<int>(i));
      EXPECT_EQ(line["result"], "complete") << lines[i] << "\n" << r.err;
      EXPECT_GT(line["seconds"].get<double>(), 1.0) << lines[i];
      EXPECT_GE(line["presses"].get<int>(), 1) << lines[i];
      seconds += line["seconds"].get<double>();
      presses += line["presses"].get<int>();
    }
    EXPECT_EQ(lines.back().rfind(R"({"summary":{"levels":)", 0), 0u) << lines.back();
    json summary = json::parse(lines.back())["summary"];
    EXPECT_EQ(summary["levels"], levels);
    EXPECT_EQ(summary["complete"], levels);
    EXPECT_EQ(summary["failed"], 0);
    EXPECT_EQ(summary["stuck"], 0);
    EXPECT_NEAR(summary["seconds"].get<double>(), seconds, 0.01 * static_cast<double>(levels));
    EXPECT_EQ(summary["presses"], presses);
    EXPECT_GT(summary["cpu_seconds"].get<double>(), 0.0);
    return summary;
  }

  fs::path dir_;
};

TEST_F(AutoplayRun, EveryLevelCompletesFromItsGuidanceAlone) {
  GameRun r = run({"--autoplay", "--headless"});
  expectAllComplete(r, 1, 11);
  // Nothing went wrong on the way, and the fresh data directory is gone again.
  EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(AutoplayRun, ARangeInAGivenDataDirectoryKeepsItsProgress) {
  const fs::path data = dir_ / "data";
  GameRun r = run({"--autoplay", "--headless", "--levels", "2-3", "--data-dir", data.string(), "--seed", "5"});
  expectAllComplete(r, 2, 3);
  json prefs = json::parse(readFile(data / "prefs.json"));
  EXPECT_EQ(prefs["entries"]["unlockedLevels"], 4) << prefs.dump();
}

TEST_F(AutoplayRun, ABadRangeExitsTwoBeforePlaying) {
  GameRun r = run({"--autoplay", "--headless", "--levels", "4-2"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.lines().empty());
  EXPECT_NE(r.err.find("--levels expects a level range A-B"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace nn

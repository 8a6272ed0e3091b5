// The store and policy links of the main menu: the windowed game hands them to the system's URL
// handler, the headless game only logs them. A recording handler named like the system's stands
// first in PATH. The windowed runs need xvfb-run (installed by ./nn setup).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "state/game_constants.h"
#include "support/fixture_world.h"

namespace nn {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

class LinkOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::freshDataDir("links");
    fs::create_directories(dir / "bin");
    // One record per start: how many arguments it got, then each on a line.
    const fs::path handler = dir / "bin" / "xdg-open";
    std::ofstream(handler) << "#!/bin/sh\n"
                              "printf '%s\\n' \"$#\" \"$@\" > \""
                           << (dir / "opened").string() << ".$$\"\n";
    fs::permissions(handler, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    env = test::childEnvironment({"PATH=", "ASAN_OPTIONS="},
                                 {"PATH=" + (dir / "bin").string() + ":" + (path ? path : ""),
                                  // The GL and D-Bus libraries keep allocations to the end of the
                                  // process, which the leak checker would report as the game's.
                                  "ASAN_OPTIONS=detect_leaks=0", "SDL_AUDIODRIVER=dummy"});
    std::ofstream(dir / "script.txt") << "wait 0.5\n"
                                         "field @PrivacyPolicy PrivacyPolicy.privacyLink\n"
                                         "click Canvas/RateButton\n"
                                         "click Canvas/MoreGamesButton\n"
                                         "click Canvas/PrivacyButton\n"
                                         "click Canvas/PrivacyPanel/Window/ReadPolicyButton\n"
                                         "log\n"
                                         "quit\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> gameArgs() {
    return {NN_GAME_BINARY,
            "--scene",
            "MainMenu",
            "--data-dir",
            (dir / "data").string(),
            "--script",
            (dir / "script.txt").string()};
  }
  /// Each start of the handler as its argument list, in no particular order.
  std::multiset<std::vector<std::string>> handlerStarts() {
    std::multiset<std::vector<std::string>> starts;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind("opened.", 0) != 0) continue;
      std::ifstream in(e.path());
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      starts.insert(lines);
    }
    return starts;
  }
  /// The policy address the run read back, and what it logged of the links.
  static std::string policyOf(const test::GameRun& r) {
    for (const std::string& line : r.lines()) {
      json reply = json::parse(line, nullptr, false);
      if (reply.is_object() && reply.contains("value")) return reply["value"].get<std::string>();
    }
    return "";
  }
  static int loggedOpens(const test::GameRun& r) {
    int n = 0;
    for (const std::string& line : r.lines()) {
      json reply = json::parse(line, nullptr, false);
      if (!reply.is_object() || !reply.contains("lines")) continue;
      for (const json& l : reply["lines"])
        if (l["text"].get<std::string>().rfind("open URL https://", 0) == 0) ++n;
    }
    return n;
  }

  fs::path dir;
  std::vector<std::string> env;
};

TEST_F(LinkOpening, AClickInTheWindowStartsTheSystemsUrlHandlerWithTheLink) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::vector<std::string> args = gameArgs();
  args.insert(args.begin(), {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
  const test::GameRun r = test::runProgram(args, env, "/dev/null", dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string policy = policyOf(r);
  ASSERT_EQ(policy.rfind("https://", 0), 0u) << r.out;
  EXPECT_EQ(loggedOpens(r), 3) << r.out;

  // The handler runs on its own and may finish after the game has quit.
  const std::multiset<std::vector<std::string>> expected = {
      {"1", GameConstants::rateUsLink}, {"1", GameConstants::moreAppsLink}, {"1", policy}};
  for (int i = 0; i < 200 && handlerStarts().size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(handlerStarts(), expected);
}

TEST_F(LinkOpening, HeadlessTheLinksAreOnlyLogged) {
  std::vector<std::string> args = gameArgs();
  args.insert(args.begin() + 1, "--headless");
  const test::GameRun r = test::runProgram(args, env, "/dev/null", dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(loggedOpens(r), 3) << r.out;
  // A handler started by the clicks would have had the whole run and this pause to write.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(handlerStarts().empty());
}

}  // namespace
}  // namespace nn

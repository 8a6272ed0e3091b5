// Runs the real nightnursery executable headless on scripts and standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

// The environment of the child: ours with the fixture scenes as assets.
std::vector<std::string> childEnv() {
  return test::childEnvironment({"NN_ASSETS="}, {std::string("NN_ASSETS=") + NN_FIXTURES_DIR});
}

// Gives each test its own folder for the script, the standard input and the game's data. Runs
// within one test share the data folder, so what one run saves is there for the next unless the
// test deletes it.
class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::path(::testing::TempDir()) / ("app-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path script(const std::string& text, const std::string& name = "script.txt") {
    fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is fully on disk
    // before a game process opens the file. A second call with the same name overwrites the first
    // script.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Only a path: the fixture does not create this folder, so a first run starts without any saved
  // data.
  fs::path dataDir() const { return dir_ / "data"; }

  // Runs the game with `args` (stdin from `input`), waits for it and collects its output.
  GameRun run(std::vector<std::string> args, const std::string& input = "") {
    // Standard input always comes from a file, so with no `input` the game meets the end of input
    // at once and cannot wait on the terminal.
    fs::path in = dir_ / "stdin.txt";
    std::ofstream(in, std::ios::binary) << input;
    return test::runGame(std::move(args), childEnv(), in, dir_);
  }
  // Extra options go after the fixed ones. Each call rewrites the same script file but keeps the
  // data folder.
  GameRun headless(const std::string& commands, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{
        "--headless", "--script", script(commands).string(), "--data-dir", dataDir().string(), "--scene", "AppFixture"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
  }

  fs::path dir_;
};

TEST_F(AppRun, OneJsonLinePerCommandAndExitZero) {
  // Ten lines go in and seven replies come out: the two comments and the blank line give none. One
  // line ends in \r\n to check that the carriage return does not become part of the object's name.
  GameRun r = headless(
      "# a comment, then a blank line\n"
      "\n"
      "scene\n"
      "step 2\n"
      "get Room/Lamp\r\n"
      "  # indented comment\n"
      "get Canvas/Title\n"
      "setpref unlockedLevels 2\n"
      "log\n"
      "quit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 7u) << r.out;
  for (const std::string& l : lines) {
    json reply = json::parse(l);
    EXPECT_EQ(reply["ok"], true) << l;
    // Compares the raw text, because parsing would hide the order of the keys: `ok` has to come
    // first, then `frame`.
    EXPECT_EQ(l.rfind("{\"ok\":true,\"frame\":", 0), 0u) << l;
  }
  EXPECT_EQ(json::parse(lines[0])["scene"], "AppFixture");
  // Start-up takes two frames, so `step 2` ends on 2 + 2 = 4.
  EXPECT_EQ(json::parse(lines[1])["frame"], 4) << "the first scene became active in frame 1 and started in frame 2";
  EXPECT_EQ(json::parse(lines[2])["position"], json({0.0, 2.0, 0.0}));
  EXPECT_EQ(json::parse(lines[3])["text"], "Hi");
  EXPECT_NE(readFile(dataDir() / "prefs.json").find("unlockedLevels"), std::string::npos);
}

TEST_F(AppRun, AFailedCommandGivesExitOneAndTheRunGoesOn) {
  // The good command sits between two bad ones, so its reply shows that the run continued after a
  // failure while the exit code still remembers it.
  GameRun r = headless("get Nowhere\nstep\nfrobnicate\n");
  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0].rfind("{\"ok\":false,\"error\":", 0), 0u) << lines[0];
  EXPECT_EQ(json::parse(lines[1])["ok"], true);
  EXPECT_EQ(json::parse(lines[2])["error"], "unknown command 'frobnicate' (help lists the commands)");
}

TEST_F(AppRun, LogTextGoesToStderrAndTheLogFileOnly) {
  // No --scene: the default first scene is missing from the fixtures, which only warns.
  GameRun r = run({"--headless", "--script", script("log\nstep\n").string(), "--data-dir", dataDir().string()});
  // A missing default scene is no failure. Naming a missing one with --scene is, as the test of
  // bad options expects.
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string warning = "the first scene 'Startup' does not exist";
  EXPECT_NE(r.err.find("[warning] " + warning), std::string::npos) << r.err;
  EXPECT_NE(readFile(dataDir() / "log.txt").find(warning), std::string::npos);
  std::vector<std::string> lines = r.lines();
  // One reply for `log` and one for `step`; the warning must not add a line of its own.
  ASSERT_EQ(lines.size(), 2u) << r.out;
  // On stdout the line exists only inside the reply of `log`.
  json logged = json::parse(lines[0])["lines"];
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged[0], json({{"level", "warning"}, {"text", warning + "; starting with an empty world"}}));
  // The bracketed form is how stderr shows a level. On stdout the level is a JSON field, so the
  // brackets must not appear there.
  EXPECT_EQ(r.out.find("[warning]"), std::string::npos);
}

// Status 2 is for a start that was refused because of its options, as distinct from 1 for a
// command that failed during the run.
TEST_F(AppRun, BadOptionsExitTwoWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--fps", "0"}, "--fps expects"},
      {{"--headless", "--network", "wifi"}, "--network expects none, carrier or lan"},
      {{"--headless", "--script"}, "--script needs a FILE"},
      {{"--headless", "--script", "/nonexistent/script.txt"}, "cannot read script '/nonexistent/script.txt'"},
      {{"--headless", "--script", NN_FIXTURES_DIR}, "cannot read script '" NN_FIXTURES_DIR "': it is a folder"},
      {{"--headless", "--scene", "NoSuchScene", "--script", "/dev/null"}, "scene 'NoSuchScene' does not exist"},
      {{"--headless", "--ads-config", "/nonexistent/ads.json"}, "--ads-config: /nonexistent/ads.json: cannot be read"},
      {{"--headless", "--ads-config", script(R"({"primary": {"rewarded": {"fill": "maybe"}}})", "ads.json").string()},
       "ads.json: /primary/rewarded/fill: \"maybe\" is not one of"},
  };
  // The label args[1] is always present, since each case has at least two arguments.
  for (Case& c : cases) {
    // Added last, so in the case that ends with --script the next word is --data-dir. The game
    // must see that as another option and not take it for the script's name.
    c.args.push_back("--data-dir");
    c.args.push_back(dataDir().string());
    GameRun r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args[1];
    // A refused start leaves stdout empty, so whoever reads the replies never meets a line that is
    // not JSON.
    EXPECT_EQ(r.out, "") << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err << "\n  want: " << c.message;
  }
  // Help is a normal result: status 0, with the text on stdout and not on stderr.
  GameRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: nightnursery", 0), 0u) << help.out;
}

TEST_F(AppRun, CommandsFromStandardInputUntilQuit) {
  // No --script, so commands are read from standard input. The last `step` comes after `quit` and
  // must get no reply.
  GameRun r = run({"--headless", "--data-dir", dataDir().string(), "--scene", "AppFixture"}, "step 3\nquit\nstep\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 2u) << "nothing runs after quit: " << r.out;
  // Two start-up frames and the three steps.
  EXPECT_EQ(json::parse(lines[0])["frame"], 5);
}

TEST_F(AppRun, RepliesComeAsEachLineIsRead) {
  // Each reply must arrive while standard input is still open, or the game did not flush it.
  test::GameSession game({"--headless", "--data-dir", dataDir().string(), "--scene", "AppFixture"}, childEnv(),
                         "/dev/null");
  // Waits for the reply before the next command is sent. If the game held its output back until
  // exit, no reply would come while the input is open.
  const std::string first = game.ask("step");
  const std::string second = game.ask("scene");
  // The end of input finishes the session just as `quit` would, with status 0.
  game.closeInput();
  const int status = game.wait();
  // Checked only after the wait, so the child has already ended if an ASSERT leaves the test
  // early.
  ASSERT_FALSE(first.empty());
  // `step` without a number runs one frame: 2 + 1 = 3.
  EXPECT_EQ(json::parse(first)["frame"], 3);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(json::parse(second)["scene"], "AppFixture");
  // This is the raw wait status, which needs the macros, unlike GameRun::status, which the other
  // tests compare directly.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(AppRun, PreferencesOutliveTheRunAndRunsRepeat) {
  // No quit: the end of the script still saves.
  GameRun first = headless("setpref unlockedLevels 5\nwait 0.25\n", {"--seed", "7"});
  EXPECT_EQ(first.status, 0) << first.err;
  GameRun second = headless("prefs\n");
  ASSERT_EQ(second.lines().size(), 1u);
  // Compares the whole set, so a preference the game wrote on its own would fail this too.
  EXPECT_EQ(json::parse(second.lines()[0])["prefs"], json({{"unlockedLevels", 5}}));

  // Without this the third run would start with the saved preference and no longer under the same
  // conditions as the first.
  fs::remove_all(dataDir());
  GameRun again = headless("setpref unlockedLevels 5\nwait 0.25\n", {"--seed", "7"});
  // The same seed, script and empty data folder must give the same stdout byte for byte, frame
  // numbers included.
  EXPECT_EQ(again.out, first.out);
}

// Without --headless the game wants a window; with no display it says so and stops
// (tests/desktop runs the windowed game under a virtual display).
TEST_F(AppRun, WithoutHeadlessOrDisplayItFailsCleanly) {
  GameRun r = run({"--script", script("scene\n").string(), "--data-dir", dataDir().string(), "--scene", "AppFixture"});
  // Status 1 and not 2: the options are valid, it is the start of the window that fails.
  EXPECT_EQ(r.status, 1) << r.err;
  // The script holds a valid command, so empty stdout shows that it was never run.
  EXPECT_TRUE(r.lines().empty());
  EXPECT_NE(r.err.find("cannot start the windowed game"), std::string::npos) << r.err;
}

// The window module ships beside the executable. A copy of the executable alone still plays
// headless (it never needs the module), and a windowed start says which file it looked for.
TEST_F(AppRun, WithoutTheWindowModuleHeadlessPlaysAndAWindowedStartNamesTheFile) {
  // A folder of its own, so that no window module lies beside the copy.
  const fs::path lone = dir_ / "lone" / "nightnursery";
  fs::create_directories(lone.parent_path());
  fs::copy_file(NN_GAME_BINARY, lone);
  fs::path in = dir_ / "stdin.txt";
  std::ofstream(in, std::ios::binary) << "";
  const std::vector<std::string> common{
      "--script", script("scene\n").string(), "--data-dir", dataDir().string(), "--scene", "AppFixture"};
  // Here the program path comes first, whereas run() passes only the options and leaves the choice
  // of executable to runGame.
  std::vector<std::string> args{lone.string(), "--headless"};
  args.insert(args.end(), common.begin(), common.end());
  GameRun headlessRun = test::runProgram(args, childEnv(), in, dir_);
  EXPECT_EQ(headlessRun.status, 0) << headlessRun.err;
  ASSERT_EQ(headlessRun.lines().size(), 1u) << headlessRun.out;
  EXPECT_TRUE(json::parse(headlessRun.lines()[0]).value("ok", false)) << headlessRun.out;

  // The same arguments without --headless, so the missing module is what the second start runs
  // into.
  args = {lone.string()};
  args.insert(args.end(), common.begin(), common.end());
  GameRun windowed = test::runProgram(args, childEnv(), in, dir_);
  EXPECT_EQ(windowed.status, 1) << windowed.err;
  EXPECT_NE(windowed.err.find("cannot start the windowed game"), std::string::npos) << windowed.err;
  // The expected path is built from the copy's own folder, so looking beside the original
  // executable or in the working directory would fail this.
  EXPECT_NE(windowed.err.find((lone.parent_path() / "nightnursery-window.so").string()), std::string::npos)
      << windowed.err;
}

}  // namespace
}  // namespace nn

// Another program started from the game: found in PATH, handed its arguments as they are, cut off
// from the game's input, output and files, and reaped once it ends.
#include "engine/core/host_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> readLines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Processes whose parent is this one, running or not yet reaped.
int childrenOfOurs() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the name may hold spaces, so read from its closing bracket.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == ::getpid()) ++n;
  }
  return n;
}

template <class Done>
bool waitFor(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

class HostProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // Core tests see only the core, so no shared fixture helper: a folder of its own in the temp dir.
    std::string pattern = (fs::path(::testing::TempDir()) / "nn-host-process-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::create_directories(dir / "bin");
    // Records its arguments, where its standard input and output lead, and every file it holds open.
    const fs::path recorder = dir / "bin" / "nn-recorder";
    std::ofstream(recorder) << "#!/bin/sh\n"
                               "out=\""
                            << (dir / "record").string()
                            << "\"\n"
                               "in=$(readlink /proc/$$/fd/0); to=$(readlink /proc/$$/fd/1)\n"
                               "{ for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; done\n"
                               "  printf 'stdin %s\\nstdout %s\\n' \"$in\" \"$to\"\n"
                               "  for f in /proc/$$/fd/*; do printf 'open %s\\n' \"$(readlink \"$f\")\"; done\n"
                               "} > \"$out.tmp\"\n"
                               "mv \"$out.tmp\" \"$out\"\n";
    fs::permissions(recorder, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    ::setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string oldPath;
};

TEST_F(HostProcess, TheProgramGetsItsArgumentsAndNothingElseOfTheGame) {
  // A file the game holds open, without close-on-exec, must not reach the program.
  const fs::path secret = dir / "secret";
  std::ofstream(secret) << "x";
  const int held = ::open(secret.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  const std::string url = "https://example.org/a;b?c=$(touch pwned)&d='e'|f";
  ASSERT_EQ(startDetached({"nn-recorder", url, "two words"}), 0);
  ASSERT_TRUE(waitFor([&] { return fs::exists(dir / "record"); })) << "the program never ran";
  ::close(held);

  const std::vector<std::string> record = readLines(dir / "record");
  ASSERT_GE(record.size(), 4u);
  EXPECT_EQ(record[0], "arg " + url);
  EXPECT_EQ(record[1], "arg two words");
  EXPECT_EQ(record[2], "stdin /dev/null");
  EXPECT_EQ(record[3], "stdout /dev/null");
  for (const std::string& line : record) EXPECT_EQ(line.find(secret.string()), std::string::npos) << line;
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(dir / "bin" / "pwned"));
  // Once it has ended nothing of it stays behind.
  EXPECT_TRUE(waitFor([] { return childrenOfOurs() == 0; })) << childrenOfOurs() << " children left";
}

TEST_F(HostProcess, AProgramThatCannotStartIsAnError) {
  EXPECT_EQ(startDetached({"nn-no-such-program"}), ENOENT);
  EXPECT_EQ(startDetached({}), EINVAL);
  EXPECT_EQ(startDetached({""}), EINVAL);
  EXPECT_EQ(childrenOfOurs(), 0);
}

}  // namespace
}  // namespace nn

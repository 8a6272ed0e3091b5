#pragma once
// A fresh data folder per test and a world definition on the test fixtures, shared by the
// test programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/world.h"

namespace nn::test {

/// Removes `dir` when the test program ends, so that a folder survives only a crash of the program.
inline void removeAtExit(const std::filesystem::path& dir) {
  struct Folders {
    pid_t owner = ::getpid();  // a forked child leaves them to its parent
    std::vector<std::filesystem::path> list;
    ~Folders() {
      if (::getpid() != owner) return;
      std::error_code ec;
      for (const auto& d : list) std::filesystem::remove_all(d, ec);
    }
  };
  static Folders folders;
  folders.list.push_back(dir);
}

/// An empty folder named after the running test (`prefix` keeps suites apart); the caller removes
/// it when done, and the end of the test program removes it in any case.
inline std::filesystem::path freshDataDir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("nn-" + prefix + "-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  removeAtExit(dir);
  return dir;
}

/// A quiet world on the test fixtures with its data in `dataDir`.
inline WorldDef fixtureWorldDef(const std::filesystem::path& dataDir) {
  WorldDef def;
  def.assetsDir = NN_FIXTURES_DIR;
  def.dataDir = dataDir;
  def.logToStderr = false;
  return def;
}

/// Lines of `level` that `world` has logged so far and that contain `part`.
inline std::vector<std::string> logLines(World& world, LogLevel level, const std::string& part = "") {
  std::vector<std::string> out;
  for (const LogLine& line : world.log().lines())
    if (line.level == level && line.text.find(part) != std::string::npos) out.push_back(line.text);
  return out;
}

/// How often `part` stands in `text`, counting only non-overlapping places.
inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace nn::test

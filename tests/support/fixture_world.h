#pragma once
// A fresh data folder per test and a world definition on the test fixtures, shared by the
// test programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "engine/core/world.h"

namespace nn::test {

/// An empty folder named after the running test (`prefix` keeps suites apart); the caller removes it.
inline std::filesystem::path freshDataDir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("nn-" + prefix + "-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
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

}  // namespace nn::test

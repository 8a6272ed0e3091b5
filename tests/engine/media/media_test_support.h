#pragma once
// A world on a fresh data folder for the camera, audio and animator tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "support/fixture_world.h"

namespace nn::mediatest {

namespace fs = std::filesystem;

inline fs::path freshDataDir() { return test::freshDataDir("media"); }
inline WorldDef mediaWorldDef(const fs::path& dataDir) { return test::fixtureWorldDef(dataDir); }

class MediaWorldTest : public ::testing::Test {
 protected:
  MediaWorldTest() : dir(freshDataDir()), world(mediaWorldDef(dir)) { world.clock().setFixedStep(1e6); }
  ~MediaWorldTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void frames(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  /// Warnings logged so far that contain `part`.
  std::vector<std::string> warnings(const std::string& part = "") {
    std::vector<std::string> out;
    for (const LogLine& line : world.log().lines())
      if (line.level == LogLevel::warning && line.text.find(part) != std::string::npos) out.push_back(line.text);
    return out;
  }
  /// Writes a registered field from JSON, as a scene file does.
  void setField(Component& c, const std::string& field, const json& value) {
    const FieldInfo* f = c.type().field(field);
    ASSERT_NE(f, nullptr) << c.type().name << "." << field;
    RefContext ctx;
    ctx.resolve = [this](const std::string& path) { return world.find(path); };
    f->set(c, value, ctx);
  }

  fs::path dir;
  EngineWorld world;
};

}  // namespace nn::mediatest

#pragma once
// Shared pieces of the core tests: a fresh data folder per world, a probe
// component that writes every callback to a journal, and a scene source that
// builds scenes in C++.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace nn::coretest {

namespace fs = std::filesystem;

/// The callbacks of every probe, in the order they ran ("Object.onFrame").
inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}
inline void note(std::string line) { journal().push_back(std::move(line)); }

/// Records each callback as "<object name>.<callback>", then runs the hook set for that callback.
class Probe : public Component {
 public:
  std::map<std::string, std::function<void(Probe&)>> hooks;
  int pings = 0;

  void ping() {
    ++pings;
    fire("ping");
  }

 protected:
  void onCreate() override { fire("onCreate"); }
  void onEnable() override { fire("onEnable"); }
  void onDisable() override { fire("onDisable"); }
  void onStart() override { fire("onStart"); }
  void onFrame() override { fire("onFrame"); }
  void onPhysicsStep() override { fire("onPhysicsStep"); }
  void onLateFrame() override { fire("onLateFrame"); }
  void onDestroy() override { fire("onDestroy"); }
  void onPause(bool paused) override { fire(paused ? "onPause(true)" : "onPause(false)"); }

 private:
  void fire(const std::string& what) {
    note(object().name() + "." + what);
    if (auto it = hooks.find(what); it != hooks.end()) {
      auto hook = it->second;  // the hook may replace itself
      hook(*this);
    }
  }
};

/// A probe subtype, for searches by base type.
class SubProbe : public Probe {};

/// A component that records nothing.
class Quiet : public Component {};

inline void registerCoreTestTypes() {
  TypeRegistry& r = typeRegistry();
  r.add<Probe, Component>("CoreTestProbe").op("ping", &Probe::ping);
  r.add<SubProbe, Probe>("CoreTestSubProbe");
  r.add<Quiet, Component>("CoreTestQuiet");
}

/// A folder unique to the running test, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& suffix = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "core";
    name += suffix;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    path_ = fs::path(::testing::TempDir()) / ("nn-core-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline WorldDef testWorldDef(const fs::path& dataDir) {
  WorldDef def;
  def.assetsDir = NN_FIXTURES_DIR;
  def.dataDir = dataDir;
  def.logToStderr = false;
  return def;
}

/// Scenes built by C++ functions; a builder that returns false fails the load with "<name>: broken".
class CodeScenes : public SceneSource {
 public:
  using Builder = std::function<bool(World&, SceneId)>;
  std::map<std::string, Builder> scenes;

  bool exists(const std::string& name) const override { return scenes.count(name) > 0; }
  bool instantiate(World& world, const std::string& name, SceneId scene, std::string& error) override {
    auto it = scenes.find(name);
    if (it == scenes.end()) {
      error = "no scene " + name;
      return false;
    }
    if (!it->second(world, scene)) {
      error = name + ": broken";
      return false;
    }
    return true;
  }
};

/// A world on a fresh data folder, with a journal cleared for each test.
class CoreWorldTest : public ::testing::Test {
 protected:
  CoreWorldTest() : world(testWorldDef(dir.path())) {
    registerCoreTestTypes();
    journal().clear();
    // Physics steps stay out of the journal unless a test sets a real step.
    world.clock().setFixedStep(1e6);
  }

  /// Lines logged at `level` since the world was made.
  std::vector<std::string> logged(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& line : const_cast<World&>(world).log().lines())
      if (line.level == level) out.push_back(line.text);
    return out;
  }
  /// The first line at `level` containing every one of `parts`, or "" when none does.
  std::string loggedWith(LogLevel level, const std::vector<std::string>& parts) const {
    for (const std::string& line : logged(level)) {
      bool all = true;
      for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
      if (all) return line;
    }
    return "";
  }
  /// An object with a probe; inactive ones get the probe while inactive.
  Probe* probe(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* o = world.createObject(name, parent);
    if (!active) o->setActive(false);
    return o->addComponent<Probe>();
  }
  void frames(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  /// Journal lines from `from` on that end with `suffix`.
  static std::vector<std::string> lines(const std::string& suffix = "", size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < journal().size(); ++i) {
      const std::string& l = journal()[i];
      if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(l);
    }
    return out;
  }

  TempDir dir;
  World world;
};

}  // namespace nn::coretest

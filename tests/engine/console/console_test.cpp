/*
 * Drives the text console against a small fixture scene and checks its replies, their effect on
 * the world and the number of frames they run. A probe component, registered with the type
 * registry, gives the commands fields and operations to reach and notes the input it sees. The
 * fixture builds a world and a console over a fresh data directory and loads the scene, so a test
 * starts at frame 1 with known values. Command lines mostly go through helpers that demand success
 * or failure and return the JSON reply or its error text. State carries over between the lines of
 * one test, so their order matters.
 */
#include "engine/console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/prefs.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/engine_world.h"

namespace nn {
namespace {

namespace fs = std::filesystem;

// The implicit values 0 and 1 must match the numbers paired with the names in the EnumTraits table
// below.
enum class Mood { Calm, Scared };

}  // namespace

// The unnamed namespace is closed for this specialisation because it has to stand in a namespace
// that encloses the template. It also has to precede any use that would instantiate the traits for
// Mood, so it sits ahead of the class that registers a Mood field.
template <>
struct EnumTraits<Mood> {
  static const EnumInfo& info() {
    static const EnumInfo mood{"Mood", {{"Calm", 0}, {"Scared", 1}}};
    return mood;
  }
};

namespace {

// Stands in for a game component: fields of every kind, operations a control would call, and a
// record of the input it saw in each frame.
class ConsoleProbe : public Component {
 public:
  // The loaded scene supplies its own values, so these defaults are not what a test sees on
  // Manager: there count is 3, speed 1.5 and label "alpha".
  int count = 0;
  float speed = 0;
  std::string label;
  bool flag = false;
  Mood mood = Mood::Calm;
  ObjectRef target;
  std::vector<ObjectRef> items;
  Ref<ConsoleProbe> other;

  // Frame numbers at which onFrame() saw each input state. These lists and quitSeen are not
  // registered, so tests read them through probe() and not through a command.
  std::vector<std::int64_t> fireDown, fireHeld, fireUp, escapeUp;
  bool quitSeen = false;

  void bump() { ++count; }
  void add(int n) { count += n; }
  float half(float v) { return v / 2; }
  float times(int n, float v) { return static_cast<float>(n) * v; }
  bool isFlag() { return flag; }
  // The exception has to come back as a failed reply that carries its text, "call:
  // ConsoleProbe.explode failed: boom", and must not escape from the console.
  void explode() { throw std::runtime_error("boom"); }
  // Destruction is finished by a later frame: until then a path through target is refused as an
  // object being destroyed, and afterwards the field reads null.
  void destroyTarget() { world().destroy(target.get()); }

  // Has to run before a scene that names ConsoleProbe is loaded. The order of the field and op
  // calls shows in error texts such as "fields: count, speed, label" and "operations: bump, add",
  // so moving an entry changes what the tests must expect. As a member it may take the address of
  // the private secret_.
  static void registerType() {
    registerEngineTypes();
    typeRegistry()
        .add<ConsoleProbe, Component>("ConsoleProbe")
        .field("count", &ConsoleProbe::count)
        .field("speed", &ConsoleProbe::speed)
        .field("label", &ConsoleProbe::label)
        .field("flag", &ConsoleProbe::flag)
        .field("mood", &ConsoleProbe::mood)
        .field("target", &ConsoleProbe::target)
        .field("items", &ConsoleProbe::items)
        .field("other", &ConsoleProbe::other)
        .field("secret", &ConsoleProbe::secret_)
        .op("bump", &ConsoleProbe::bump)
        .op("add", &ConsoleProbe::add)
        .op("half", &ConsoleProbe::half)
        .op("times", &ConsoleProbe::times)
        .op("isFlag", &ConsoleProbe::isFlag)
        .op("explode", &ConsoleProbe::explode)
        .op("destroyTarget", &ConsoleProbe::destroyTarget);
  }

 protected:
  // Keeps the frame number rather than a flag, so a test can tell in which frame an input was seen
  // and that it was not seen again.
  void onFrame() override {
    const Input& in = world().input();
    std::int64_t f = world().clock().frameCount();
    if (in.buttonDown("Fire1")) fireDown.push_back(f);
    if (in.button("Fire1")) fireHeld.push_back(f);
    if (in.buttonUp("Fire1")) fireUp.push_back(f);
    if (in.keyUp("escape")) escapeUp.push_back(f);
  }
  void onQuit() override { quitSeen = true; }

 private:
  // Private to C++ code, yet the console reads and writes it as "secret", because access goes
  // through the registered member pointer.
  int secret_ = 0;
};

// True when every key of `expected` is in `actual` with an equal value (recursively for objects).
::testing::AssertionResult hasFields(const json& actual, const json& expected) {
  // Walks the expected keys alone, so a reply may carry more than a test names. Nested objects get
  // the same treatment, while arrays and plain values must be equal as a whole, including an
  // array's length and order.
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    if (!actual.contains(it.key()))
      return ::testing::AssertionFailure() << "no \"" << it.key() << "\" in " << actual.dump();
    const json& a = actual[it.key()];
    if (it.value().is_object() ? !hasFields(a, it.value()) : a != it.value())
      return ::testing::AssertionFailure()
             << "\"" << it.key() << "\" is " << a.dump() << ", want " << it.value().dump() << " in " << actual.dump();
  }
  return ::testing::AssertionSuccess();
}

// Gives each test its own world, console and data directory, so preferences and scene changes made
// by one test do not reach the next.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleProbe::registerType();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test name and the process id keep tests that run in parallel processes from sharing one
    // prefs.json. The directory is still emptied first, as a process id can come round again.
    dir_ = fs::path(::testing::TempDir()) / ("console-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WorldDef def;
    def.assetsDir = NN_FIXTURES_DIR;
    def.dataDir = dir_;
    def.logToStderr = false;
    world_ = std::make_unique<EngineWorld>(def);
    console_ = std::make_unique<Console>(*world_);
    // This load runs one frame, which is why a test begins at frame 1.
    json loaded = run("load ConsoleFixture");
    // A fatal failure here skips the test body, which relies on the scene's objects, but
    // TearDown() still runs.
    ASSERT_TRUE(hasFields(loaded, {{"ok", true}, {"scene", "ConsoleFixture"}}));
  }
  void TearDown() override {
    // The console was built on a reference to the world, so it goes first; the directory is
    // removed once neither is left to use it.
    console_.reset();
    world_.reset();
    fs::remove_all(dir_);
  }

  json run(const std::string& line) { return console_->execute(line); }
  // Returns the reply even when the check fails, so the caller can go on to look at its fields. A
  // reply without an "ok" field counts as a failure here, and also in error(), where the default
  // is turned round.
  json ok(const std::string& line) {
    json r = run(line);
    EXPECT_EQ(r.value("ok", false), true) << line << " -> " << r.dump();
    return r;
  }
  std::string error(const std::string& line) {
    json r = run(line);
    EXPECT_EQ(r.value("ok", true), false) << line << " -> " << r.dump();
    return r.value("error", "");
  }
  // Looks the component up afresh on each call, because loading a scene replaces the object. A
  // reference kept from before a load must not be used after it. Manager and its probe must exist,
  // as neither pointer is checked.
  ConsoleProbe& probe() { return *world_->find("Manager")->getComponent<ConsoleProbe>(); }
  std::int64_t frame() const { return world_->clock().frameCount(); }

  fs::path dir_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Console> console_;
};

// Covers reading and calling alike, none of which may advance the world. An integer is accepted
// where a float is wanted: "half 3" gives 1.5. Manager/Arm shows a world pose beside a local one:
// the parent's 90 degrees and its own 45 make a rotation of 135.
TEST_F(ConsoleTest, ReadCommandsReplyWithTheirFields) {
  struct Case {
    std::string line;
    json fields;
  } cases[] = {
      {"scene", {{"scene", "ConsoleFixture"}}},
      {"get Manager",
       {{"path", "Manager"},
        {"name", "Manager"},
        {"tag", "GameController"},
        {"active", true},
        {"activeInHierarchy", true},
        {"position", {1.0, 2.0, 3.0}},
        {"rotation", {0.0, 90.0, 0.0}},
        {"localEuler", {0.0, 90.0, 0.0}},
        {"scale", {1.0, 1.0, 1.0}},
        {"parent", nullptr},
        {"components", {"ConsoleProbe"}}}},
      // World pose through a turned parent: +Z of Manager points along world +X.
      {"get Manager/Arm",
       {{"path", "Manager/Arm"},
        {"position", {2.0, 2.0, 3.0}},
        {"rotation", {0.0, 135.0, 0.0}},
        {"localEuler", {0.0, 45.0, 0.0}},
        {"parent", "Manager"},
        {"components", json::array()}}},
      {"get Level/Box", {{"scale", {2.0, 2.0, 2.0}}, {"position", {0.0, 1.0, 0.0}}}},
      {"get Hidden", {{"active", false}, {"activeInHierarchy", false}, {"tag", "Secret"}}},
      {"get Canvas/Title", {{"text", "Hello <color=grey>there</color>"}, {"components", {"RectTransform", "Text"}}}},
      {"field Manager ConsoleProbe.count", {{"value", 3}}},
      {"field Manager ConsoleProbe.speed", {{"value", 1.5}}},
      {"field Manager ConsoleProbe.label", {{"value", "alpha"}}},
      {"field Manager ConsoleProbe.mood", {{"value", "Calm"}}},
      {"field Manager ConsoleProbe.target", {{"value", "Level/Box"}}},
      {"field Manager ConsoleProbe.items", {{"value", {"Level/Box", "Level/Lamp"}}}},
      {"field Manager ConsoleProbe.other", {{"value", "Hidden"}}},
      {"field Manager ConsoleProbe.secret", {{"value", 7}}},
      {"call ConsoleProbe.half 3", {{"value", 1.5}}},
      {"call ConsoleProbe.times 3 0.5", {{"value", 1.5}}},
      {"call ConsoleProbe.isFlag", {{"value", false}}},
      {"param Level/Lamp isOn", {{"value", true}}},
      {"param Level/Lamp speed", {{"value", 0.5}}},
      {"audio", {{"playing", {{{"path", "Level/Lamp"}, {"clip", "hum"}, {"volume", 1.0}, {"loop", true}}}}}},
      {"prefs", {{"prefs", json::object()}}},
  };
  for (const Case& c : cases) {
    std::int64_t before = frame();
    json r = ok(c.line);
    EXPECT_TRUE(hasFields(r, c.fields)) << c.line;
    EXPECT_EQ(frame(), before) << c.line << " must not run a frame";
    // Beyond the fields a command adds itself, its reply must carry the frame number and both
    // clocks.
    EXPECT_TRUE(r["frame"].is_number_integer() && r["time"].is_number() && r["realtime"].is_number()) << r.dump();
  }
}

// The expected text need only occur somewhere in the message, so many entries give just its
// telling part. Columns count from 1: in `get "Level` the quote is the fifth character.
TEST_F(ConsoleTest, BadCommandsFailNamingTheProblemAndRunNothing) {
  struct Case {
    std::string line, error;
  } cases[] = {
      {"frobnicate", "unknown command 'frobnicate'"},
      {"get", "get: wrong number of arguments (0); usage: get PATH"},
      {"get Manager Level", "get: wrong number of arguments (2)"},
      {"scene now", "scene takes no arguments"},
      {"get \"Level", "unclosed quote starting at column 5"},
      {"step x", "step: N must be an integer"},
      {"step -1", "step: N must be an integer 0 to"},
      {"wait soon", "wait: SECONDS must be a number"},
      {"wait -1", "wait: SECONDS must be a number"},
      {"get Nowhere", "get: no object at 'Nowhere' (no root object named 'Nowhere')"},
      {"get Level/Box/Nope", "no object at 'Level/Box/Nope' ('Level/Box' has no child 'Nope')"},
      {"get Level//Box", "bad path 'Level//Box'"},
      {"get #nobody", "no object tagged 'nobody'"},
      {"get #", "no tag after '#'"},
      {"get @NoSuchType", "unknown component type 'NoSuchType'"},
      {"get @Slider", "no Slider component in the scene"},
      {"get @ConsoleProbe.nope", "ConsoleProbe has no field 'nope'"},
      {"get @ConsoleProbe.count", "@ConsoleProbe.count is not a reference (it holds: integer)"},
      {"get @ConsoleProbe.items",
       "@ConsoleProbe.items is a list of references; pick an entry with @ConsoleProbe.items[i]"},
      {"get @ConsoleProbe.items[5]", "@ConsoleProbe.items has 2 entries, there is no [5]"},
      {"get @ConsoleProbe.items[x]", "bad index in '@ConsoleProbe.items[x]'"},
      {"get @ConsoleProbe.target[0]", "@ConsoleProbe.target is a single reference, not a list"},
      {"field Manager ConsoleProbe.nope", "ConsoleProbe has no field 'nope' (fields: count, speed, label"},
      {"field Manager Text.text", "'Manager' has no Text component"},
      {"field Manager count", "expected Type.field, got 'count'"},
      {"set Manager ConsoleProbe.count \"x\"", "ConsoleProbe.count: expected integer, got text \"x\""},
      {"set Manager ConsoleProbe.count lots", "'lots' is not a value for count"},
      {"set Manager ConsoleProbe.mood Angry", "'Angry' is not a member of Mood"},
      {"set Manager ConsoleProbe.target Level/Nope", "('Level' has no child 'Nope')"},
      {"set Manager ConsoleProbe.items [\"Level/Box\", \"#nobody\"]", "entry 1: no object tagged 'nobody'"},
      {"call Nope.run", "unknown component type 'Nope'"},
      {"call ConsoleProbe", "expected Type.method, got 'ConsoleProbe'"},
      {"call ConsoleProbe.nope", "ConsoleProbe has no operation 'nope' (operations: bump, add"},
      {"call ConsoleProbe.add", "ConsoleProbe.add needs an integer argument"},
      {"call ConsoleProbe.bump 1", "ConsoleProbe.bump takes no argument"},
      {"call ConsoleProbe.add \"2\"", "ConsoleProbe.add: expected integer, got text \"2\""},
      {"call ConsoleProbe.add 1.5", "ConsoleProbe.add: expected integer, got number 1.5"},
      {"call ConsoleProbe.add two", "'two' is not a value"},
      {"call ConsoleProbe.add 1 2", "ConsoleProbe.add takes one argument"},
      {"call ConsoleProbe.times 3", "ConsoleProbe.times needs two arguments: an integer and a number"},
      {"call ConsoleProbe.times 3 half", "'half' is not a value"},
      {"call ConsoleProbe.times 0.5 3", "ConsoleProbe.times: expected integer, got number 0.5"},
      {"call ConsoleProbe.bump 1 2 3", "call: wrong number of arguments (4)"},
      {"call ConsoleProbe.explode", "call: ConsoleProbe.explode failed: boom"},
      {"click Canvas/Locked", "button 'Canvas/Locked' is not interactable"},
      {"click Canvas/Title", "'Canvas/Title' has no Button"},
      {"click Hidden", "'Hidden' has no Button"},
      {"param Manager isOn", "'Manager' has no Animator"},
      {"param Level/Lamp nope", "has no parameter 'nope' (parameters: isOn, speed)"},
      {"tree Level 0", "DEPTH must be an integer 1 to 1000"},
      {"network wifi", "expected none, carrier or lan, got 'wifi'"},
      {"load NoSuchScene", "load: scene 'NoSuchScene' does not exist"},
      {"load ConsoleBroken", "unknown component type 'NoSuchComponent'"},
      {"setpref big 99999999999", "does not fit an integer preference"},
      {"log x", "log: I must be an integer"},
  };
  for (const Case& c : cases) {
    // Taken anew for each line, so a frame run by a rejected command is pinned to that command.
    std::int64_t before = frame();
    EXPECT_NE(error(c.line).find(c.error), std::string::npos) << c.line << "\n  want: " << c.error;
    EXPECT_EQ(frame(), before) << c.line;
  }
  // The scene sets count to 3. Lines such as "add 1 2" and "bump 1" name real operations, so a
  // changed count would mean that one ran before its arguments were checked.
  EXPECT_EQ(probe().count, 3) << "no failed call may have run";
  // Neither the missing scene nor the one with an unknown component may displace the scene already
  // loaded.
  EXPECT_EQ(world_->activeScene(), "ConsoleFixture");
}

// Values a fuzzer or an attacker would type: each fails naming the command and the column, and the
// console stays usable.
TEST_F(ConsoleTest, HostileValuesFailNamingTheCommandAndTheColumn) {
  // The columns below follow from a limit of 128 levels. "set Manager ConsoleProbe.items " is 31
  // characters, so the value starts at column 32 and its 129th bracket stands at 32 + 128 = 160.
  // After "call ConsoleProbe.add " it starts at 23, which gives 151. In the setpref line the brace
  // is itself a level, so the 128th bracket, counted from column 22, is the one too many: 22 + 127
  // = 149.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string line, error;
  } cases[] = {
      // Only the first 40 characters of the value are repeated.
      {"set Manager ConsoleProbe.items " + deep,
       "set: malformed value " + std::string(40, '[') + "... at column 160: nested deeper than 128 levels"},
      {"call ConsoleProbe.add " + deep, "call: malformed value " + std::string(40, '[') + "... at column 151"},
      {"setpref nested {\"a\": " + deep + "}",
       "setpref: malformed value {\"a\": " + std::string(34, '[') + "... at column 149: nested deeper than 128 levels"},
      {"set Manager ConsoleProbe.items [1e400]", "at column 33: number overflow parsing '1e400'"},
      {"call ConsoleProbe.add {\"n\": -1e999}", "at column 29: number overflow parsing '-1e999'"},
      {"set Manager ConsoleProbe.speed 1e400", "'1e400' is not a value for speed"},
      // A double that no float holds would be infinity in every frame after.
      {"set Manager ConsoleProbe.speed 1e300", "number out of range: 1e+300 (a float holds at most 3.4e38)"},
  };
  const int count = probe().count;
  for (const Case& c : cases) {
    // Cut to 60 characters because some of these lines are over 200,000 long and would flood a
    // failure report.
    SCOPED_TRACE(c.line.substr(0, 60));
    const std::string message = error(c.line);
    EXPECT_NE(message.find(c.error), std::string::npos) << message << "\n  want: " << c.error;
  }
  // The "add" lines must have been refused while their argument was being parsed, before the
  // operation could touch count.
  EXPECT_EQ(probe().count, count);
  EXPECT_FALSE(world_->prefs().hasKey("nested"));
  ok("set Manager ConsoleProbe.count 40");
  EXPECT_EQ(probe().count, 40);
}

TEST_F(ConsoleTest, PathsPreferActiveObjectsAndSkipDestroyedOnes) {
  // Hidden comes first in the scene, but the active probe wins; the inactive one is the fallback.
  EXPECT_TRUE(hasFields(ok("get @ConsoleProbe"), {{"path", "Manager"}}));
  // No active object has this tag, so the inactive one is returned instead of an error.
  EXPECT_TRUE(hasFields(ok("get #Secret"), {{"path", "Hidden"}}));
  EXPECT_TRUE(hasFields(ok("get @ConsoleProbe.other"), {{"path", "Hidden"}}));
  EXPECT_TRUE(hasFields(ok("get @ConsoleProbe.items[1]"), {{"path", "Level/Lamp"}}));
  EXPECT_TRUE(hasFields(ok("get @ConsoleProbe.target"), {{"path", "Level/Box"}}));
  EXPECT_TRUE(hasFields(ok("get @Text"), {{"path", "Canvas/Title"}}));
  // Two objects share the name and the tag; the inactive one comes first.
  EXPECT_TRUE(hasFields(ok("get Level/Item"), {{"position", {5.0, 0.0, 0.0}}, {"active", true}}));
  EXPECT_TRUE(hasFields(ok("get #horror"), {{"position", {5.0, 0.0, 0.0}}}));

  // A path is also a value: aim the probe at the active Item, then destroy it (no frame runs).
  ok("set Manager ConsoleProbe.target #horror");
  ok("call ConsoleProbe.destroyTarget");
  // No frame has run since the call, so the reference still leads to the object, but it may no
  // longer be used as a path.
  EXPECT_NE(error("get @ConsoleProbe.target").find("refers to an object being destroyed"), std::string::npos);
  // With the active Item on its way out, the same name now falls back to the inactive one,
  // recognisable by its position at the origin.
  EXPECT_TRUE(hasFields(ok("get Level/Item"), {{"active", false}, {"position", {0.0, 0.0, 0.0}}}));
  EXPECT_TRUE(hasFields(ok("get #horror"), {{"active", false}}));
  // One frame completes the destruction; from here on the reference reads as null and the error
  // changes to "is not set".
  ok("step");
  EXPECT_TRUE(hasFields(ok("field Manager ConsoleProbe.target"), {{"value", nullptr}}));
  EXPECT_NE(error("get @ConsoleProbe.target").find("@ConsoleProbe.target is not set"), std::string::npos);
}

// The reply gives the value back in the form the field command uses, with references as paths. The
// lines depend on their order: target is taken from items[1] while that is still Level/Lamp, and
// items is replaced only afterwards.
TEST_F(ConsoleTest, SetWritesFieldsAsTheSceneFileWould) {
  struct Case {
    std::string line;
    json value;
  } cases[] = {
      {"set Manager ConsoleProbe.count -4", -4},
      {"set Manager ConsoleProbe.speed 2.25", 2.25},
      {"set Manager ConsoleProbe.label \"two words \\\"quoted\\\"\"", "two words \"quoted\""},
      {"set Manager ConsoleProbe.flag true", true},
      {"set Manager ConsoleProbe.mood Scared", "Scared"},
      {"set Manager ConsoleProbe.target @ConsoleProbe.items[1]", "Level/Lamp"},
      {"set Manager ConsoleProbe.other @ConsoleProbe", "Manager"},
      {"set Manager ConsoleProbe.items [\"#Secret\", \"Level/Box/Lid\"]", {"Hidden", "Level/Box/Lid"}},
      {"set Manager ConsoleProbe.target null", nullptr},
      {"set Manager ConsoleProbe.secret 11", 11},
  };
  for (const Case& c : cases) EXPECT_TRUE(hasFields(ok(c.line), {{"value", c.value}})) << c.line;
  ConsoleProbe& p = probe();
  EXPECT_EQ(p.label, "two words \"quoted\"");
  EXPECT_EQ(p.mood, Mood::Scared);
  // "@ConsoleProbe" names the object Manager, the active holder of a probe, and the field, being a
  // component reference, receives the probe on that object.
  EXPECT_EQ(p.other.get(), &p);
  ASSERT_EQ(p.items.size(), 2u);
  EXPECT_EQ(p.items[0].get(), world_->find("Hidden"));
  EXPECT_TRUE(hasFields(ok("call ConsoleProbe.isFlag"), {{"value", true}}));
  EXPECT_TRUE(hasFields(ok("field Manager ConsoleProbe.secret"), {{"value", 11}}));
  ok("call ConsoleProbe.add 10");
  // The first line of the table set count to -4, and adding 10 gives 6.
  EXPECT_EQ(p.count, 6);
}

// Expected times are worked out from the number of frames since the start, at the default 60
// frames per second, so a command that ran one frame too many would show in both the frame and the
// clock checks.
TEST_F(ConsoleTest, FramesAndClocks) {
  std::int64_t start = frame();
  double real = world_->clock().realTime();
  EXPECT_TRUE(hasFields(ok("step"), {{"frame", start + 1}}));
  EXPECT_TRUE(hasFields(ok("step 5"), {{"frame", start + 6}}));
  // Zero is a valid count that runs nothing, unlike -1, which is refused.
  ok("step 0");
  EXPECT_EQ(frame(), start + 6);
  // 0.5 s at 60 frames per second: 30 frames of 1/60 s each.
  json waited = ok("wait 0.5");
  // 1 + 5 + 0 + 30 frames since the start.
  EXPECT_EQ(frame(), start + 36);
  EXPECT_NEAR(waited["realtime"].get<double>(), real + 36.0 / 60, 1e-6);
  // The time scale has not been changed yet, so both clocks agree.
  EXPECT_NEAR(waited["time"].get<double>(), waited["realtime"].get<double>(), 1e-6);

  // A paused game: real time passes, the game clock does not.
  world_->clock().setTimeScale(0);
  double gameTime = world_->clock().time();
  json paused = ok("wait 1");
  // "wait" counts real seconds: even with the game clock stopped it runs 60 more frames, 36 + 60 =
  // 96, and ends.
  EXPECT_EQ(frame(), start + 96);
  EXPECT_NEAR(paused["realtime"].get<double>(), real + 96.0 / 60, 1e-6);
  EXPECT_EQ(world_->clock().time(), gameTime);
  EXPECT_NEAR(paused["time"].get<double>(), gameTime, 1e-6);
}

TEST_F(ConsoleTest, FrameRateSetsTheFrameLength) {
  // A second console on the same world, set to 30 frames per second. Frame length belongs to the
  // console that runs the command, so one second takes 30 frames here where the fixture's console
  // would take 60.
  Console slow(*world_, {30});
  std::int64_t start = frame();
  double real = world_->clock().realTime();
  json r = slow.execute("wait 1");
  EXPECT_EQ(frame(), start + 30);
  EXPECT_NEAR(r["realtime"].get<double>(), real + 1.0, 1e-6);
}

// The number of the next frame is read before the press, because the lists hold absolute frame
// numbers. Down and held appear in that frame alone and up in the one after, without any command
// to release the button; the extra steps would expose a repeat.
TEST_F(ConsoleTest, PressIsSeenForExactlyOneFrame) {
  std::int64_t next = frame() + 1;
  ok("press Fire1");
  ok("step 3");
  ConsoleProbe& p = probe();
  EXPECT_EQ(p.fireDown, std::vector<std::int64_t>{next});
  EXPECT_EQ(p.fireHeld, std::vector<std::int64_t>{next});
  EXPECT_EQ(p.fireUp, std::vector<std::int64_t>{next + 1});

  std::int64_t keyFrame = frame() + 1;
  // Reports a release with no press before it; the probe sees it in the next frame.
  ok("keyup escape");
  ok("step");
  EXPECT_EQ(p.escapeUp, std::vector<std::int64_t>{keyFrame});
}

TEST_F(ConsoleTest, ClickRunsTheButtonBindingInOneFrame) {
  std::int64_t before = frame();
  ok("click Canvas/Play");
  EXPECT_EQ(frame(), before + 1);
  // The count was 3 in the scene, so 4 means that the button's binding ran exactly once.
  EXPECT_EQ(probe().count, 4);
}

TEST_F(ConsoleTest, TreeListsObjectsToADepth) {
  json roots = ok("tree")["tree"];
  // The roots come in scene order: Hidden is first and Level third, and Level's third child is
  // Box, which holds Lid.
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_TRUE(hasFields(roots[0], {{"name", "Hidden"}, {"active", false}, {"components", {"ConsoleProbe"}}}));
  EXPECT_EQ(roots[2]["children"][2]["children"][0]["name"], "Lid");

  // Given a path, the reply lists that object's children rather than the object itself.
  json level = ok("tree Level 1")["tree"];
  ASSERT_EQ(level.size(), 4u);
  // Compared as a whole, so an object without children must not carry a childCount.
  EXPECT_EQ(level[0],
            json({{"name", "Item"}, {"active", false}, {"components", json::array()}, {"children", json::array()}}));
  // Box does have a child, but the depth ends here: the list stays empty and childCount tells that
  // something was left out.
  EXPECT_TRUE(hasFields(level[2], {{"name", "Box"}, {"children", json::array()}, {"childCount", 1}}));
  EXPECT_TRUE(hasFields(level[3], {{"components", {"AudioSource", "Animator"}}}));
  // A lone number that names no object is the depth of the whole scene.
  json shallow = ok("tree 1")["tree"];
  ASSERT_EQ(shallow.size(), 4u);
  EXPECT_EQ(shallow[2]["children"], json::array());
}

// Quotes decide the type: a bare 3 is stored as an integer, "12" in quotes stays text, and a bare
// word such as hard is taken as text as well.
TEST_F(ConsoleTest, PreferencesAreWrittenAndFlushedAtOnce) {
  ok("setpref unlockedLevels 3");
  ok("setpref player \"Ann Lee\"");
  ok("setpref code \"12\"");
  ok("setpref mode hard");
  EXPECT_TRUE(hasFields(ok("prefs"),
                        {{"prefs", {{"unlockedLevels", 3}, {"player", "Ann Lee"}, {"code", "12"}, {"mode", "hard"}}}}));
  EXPECT_FALSE(world_->prefs().dirty());
  // A second store reads the file itself, so this passes only if the console has already written
  // it.
  PreferenceStore reread(dir_ / "prefs.json");
  EXPECT_EQ(reread.getInt("unlockedLevels"), 3);
  EXPECT_EQ(reread.getString("code"), "12");

  EXPECT_TRUE(hasFields(ok("delpref mode"), {{"removed", true}}));
  // Deleting a key that is not there succeeds and says so in "removed"; it is not an error.
  EXPECT_TRUE(hasFields(ok("delpref mode"), {{"removed", false}}));
  EXPECT_FALSE(PreferenceStore(dir_ / "prefs.json").hasKey("mode"));
}

TEST_F(ConsoleTest, LogLinesFromAnIndex) {
  // Earlier lines may already be in the log, so the test counts from the current size and not from
  // 0.
  size_t start = world_->log().size();
  world_->log().info("first line");
  world_->log().warning("second line");
  world_->log().error("third line");
  json all = ok("log " + std::to_string(start))["lines"];
  EXPECT_EQ(all, json::parse(R"([{"level":"info","text":"first line"},{"level":"warning","text":"second line"},
                                 {"level":"error","text":"third line"}])"));
  json tail = ok("log " + std::to_string(start + 2));
  EXPECT_EQ(tail["lines"].size(), 1u);
  // "next" is the index to ask from the next time, one past the last line returned: three lines
  // were added, hence start + 3.
  EXPECT_EQ(tail["next"], start + 3);
  // An index beyond the end gives an empty list and still succeeds.
  EXPECT_EQ(ok("log 100000")["lines"], json::array());
}

// Checks what the application reports as well as the reply, since a reply could echo the word
// without setting anything.
TEST_F(ConsoleTest, NetworkSetsTheReportedReachability) {
  EXPECT_TRUE(hasFields(ok("network none"), {{"network", "none"}}));
  EXPECT_EQ(world_->app().reachability(), Reachability::NotReachable);
  ok("network carrier");
  EXPECT_EQ(world_->app().reachability(), Reachability::CarrierData);
  ok("network lan");
  EXPECT_EQ(world_->app().reachability(), Reachability::LocalAreaNetwork);
}

TEST_F(ConsoleTest, LoadRunsFramesUntilTheSceneIsActive) {
  // Changing count first makes a reload visible: had the old scene been kept, it would still be
  // 50.
  ok("set Manager ConsoleProbe.count 50");
  std::int64_t before = frame();
  EXPECT_TRUE(hasFields(ok("load ConsoleFixture"), {{"scene", "ConsoleFixture"}, {"frame", before + 1}}));
  EXPECT_EQ(probe().count, 3) << "a fresh copy of the scene";
}

TEST_F(ConsoleTest, QuitRunsQuitCallbacksAndEndsTheRun) {
  ConsoleProbe& p = probe();
  ok("setpref k 1");
  EXPECT_FALSE(console_->finished());
  ok("quit");
  // Reading through p works because quitting leaves the scene's objects in place; the callback has
  // run by the time the reply returns.
  EXPECT_TRUE(p.quitSeen);
  EXPECT_TRUE(world_->quitting());
  EXPECT_TRUE(console_->finished());
  EXPECT_NE(error("step").find("the run has ended"), std::string::npos);
}

TEST_F(ConsoleTest, BlankAndCommentLinesGiveNoReply) {
  // These use run() because the reply is null, and ok() would throw on asking a null value for its
  // "ok" field.
  EXPECT_TRUE(run("").is_null());
  EXPECT_TRUE(run("   \t").is_null());
  EXPECT_TRUE(run("# step 100").is_null());
  // The one frame is the load in SetUp(); the commented "step 100" ran nothing.
  EXPECT_EQ(frame(), 1);
}

TEST_F(ConsoleTest, AddedCommandsShareTheMechanism) {
  // The usage string also sets the accepted number of arguments, here one or two. It is checked
  // before the handler runs, so args[0] can be read without a test, while the optional label needs
  // one.
  console_->addCommand("where", "PATH [LABEL]", [](CommandContext& ctx, const Console::Args& args) -> json {
    GameObject& o = ctx.resolve(args[0].text);
    // Runs a frame from inside the handler; the reply's frame field is filled in afterwards and so
    // shows before + 1.
    ctx.runFrame();
    return {{"where", ctx.pathOf(o)}, {"label", args.size() > 1 ? args[1].text : ""}};
  });
  // Without a usage string the handler gets as many arguments as were typed and has to check them
  // itself. The text of a CommandError is returned with the command's name put in front: "count:
  // at most two, got 3".
  console_->addCommand("count", [](CommandContext&, const Console::Args& args) -> json {
    if (args.size() > 2) throw CommandError("at most two, got " + std::to_string(args.size()));
    return {{"n", args.size()}};
  });
  std::int64_t before = frame();
  EXPECT_TRUE(
      hasFields(ok("where #horror \"a b\""), {{"where", "Level/Item"}, {"label", "a b"}, {"frame", before + 1}}));
  EXPECT_EQ(error("where"), "where: wrong number of arguments (0); usage: where PATH [LABEL]");
  EXPECT_EQ(error("where #nobody"), "where: no object tagged 'nobody'");
  EXPECT_TRUE(hasFields(ok("count a b"), {{"n", 2}}));
  EXPECT_EQ(error("count a b c"), "count: at most two, got 3");
  EXPECT_TRUE(hasFields(ok("help")["commands"], {{"where", "where PATH [LABEL]"}, {"get", "get PATH"}}));
}

TEST(ConsoleReplyLine, PutsTheCommonFieldsFirst) {
  // Given out of order on purpose. The JSON object sorts its keys by name, which would put frame
  // before ok, so the order expected below has to come from replyLine().
  json reply = {{"scene", "A"}, {"realtime", 0.5}, {"time", 0.25}, {"frame", 3}, {"ok", true}};
  EXPECT_EQ(replyLine(reply), R"({"ok":true,"frame":3,"time":0.25,"realtime":0.5,"scene":"A"})");
  // Common fields that the reply lacks are left out, not filled in.
  EXPECT_EQ(replyLine({{"error", "x"}, {"ok", false}}), R"({"ok":false,"error":"x"})");
  // A reply has to stay on one line, and a byte that is not valid UTF-8 must not make writing it
  // fail.
  EXPECT_EQ(replyLine({{"ok", true}, {"name", "bad \xff byte"}}).find('\n'), std::string::npos);
  // Bad bytes are replaced in keys too: \xff becomes the three bytes of U+FFFD. The newline in the
  // value is written as an escape, so it does not split the line.
  EXPECT_EQ(replyLine({{"tree", {{"b", {1, {{"z", 1}, {"a", 2.5}}}}, {"a", nullptr}}}, {"ok", true}, {"\xff", "\n"}}),
            "{\"ok\":true,\"tree\":{\"a\":null,\"b\":[1,{\"a\":2.5,\"z\":1}]},\"\xef\xbf\xbd\":\"\\n\"}")
      << "the rest in key order, nested values as they are, bad UTF-8 replaced";
}

}  // namespace
}  // namespace nn

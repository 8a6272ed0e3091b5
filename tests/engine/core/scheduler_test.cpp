/*
 * Checks delayed calls and coroutine routines in a world stepped by frames of 0.1 s. Routines and
 * pings note a name and the current frame in a shared journal, as in "now@1"; marks() reads those
 * notes back without the probe callbacks. Tests often clear the journal after their setup, so that
 * only later frames count. Comparing the notes exactly pins both the frame in which something runs
 * and the order within that frame.
 */
#include "engine/core/scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "engine/core/world.h"

namespace nn::coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string at(World& w) { return "@" + std::to_string(w.clock().frameCount()); }

Routine waits(World& w) {
  note("start" + at(w));
  co_await WaitSeconds{0.25f};
  note("scaled" + at(w));
  co_await NextFrame{};
  note("next" + at(w));
  co_await WaitRealSeconds{0.15f};
  note("real" + at(w));
}

// The name is taken by value on purpose: a coroutine copies its parameters into its own frame,
// whereas a reference to a caller's temporary would dangle after the first wait. The World is held
// by reference and must outlive the routine.
Routine everyFrame(World& w, std::string name) {
  for (;;) {
    note(name + at(w));
    co_await NextFrame{};
  }
}

Routine once(World& w, std::string name) {
  co_await NextFrame{};
  note(name + at(w));
}

Routine afterScaled(World& w, std::string name, float seconds) {
  co_await WaitSeconds{seconds};
  note(name + at(w));
}

Routine afterReal(World& w, std::string name, float seconds) {
  co_await WaitRealSeconds{seconds};
  note(name + at(w));
}

Routine inner(World& w) {
  note("inner1" + at(w));
  co_await NextFrame{};
  note("inner2" + at(w));
}

Routine outer(Probe& p) {
  co_await NextFrame{};
  note("outer1" + at(p.world()));
  p.startRoutine(inner(p.world()));
  // These starts happen while outer itself is being stepped, so the scheduler has to take on many
  // new routines without disturbing the one that is running.
  for (int i = 0; i < 40; ++i) p.startRoutine(once(p.world(), "many"));
  co_await NextFrame{};
  note("outer2" + at(p.world()));
}

Routine immediate() {
  note("done at once");
  // co_return is what makes this function a coroutine, even though it never waits.
  co_return;
}

// Pings note "<object>@<frame>".
Probe* pinger(World& w, const std::string& name) {
  Probe* p = w.createObject(name)->addComponent<Probe>();
  p->hooks["ping"] = [](Probe& self) { note(self.object().name() + at(self.world())); };
  return p;
}

class SchedulerTest : public CoreWorldTest {
 protected:
  // What the routines and pings of these tests noted (probe callbacks are "Name.callback").
  static std::vector<std::string> marks() {
    std::vector<std::string> out;
    // A dot marks a probe callback, so names used in routines and pings must not contain one, or
    // their notes disappear from the result.
    for (const std::string& line : journal())
      if (line.find('.') == std::string::npos) out.push_back(line);
    return out;
  }
};

// ---- delayed calls ---------------------------------------------------------------------------

TEST_F(SchedulerTest, DelayedCallRunsOnceInTheFirstFrameItIsDue) {
  struct Case {
    const char* name;
    float delay;
  };
  for (const Case& c :
       std::vector<Case>{{"now", 0}, {"negative", -1}, {"withinFrame", 0.05f}, {"quarter", 0.25f}, {"second", 1.0f}})
    pinger(world, c.name)->invoke("ping", c.delay);
  journal().clear();
  frames(15);  // 0.1 s each
  // A call runs in the first frame whose time reaches its delay: 0.25 s is passed at 0.3 s, frame
  // 3. Zero and negative delays still wait for frame 1 instead of running inside invoke.
  EXPECT_THAT(marks(), ElementsAre("now@1", "negative@1", "withinFrame@1", "quarter@3", "second@10"));
  EXPECT_EQ(world.scheduler().callCount(), 0u);
}

// In a long frame several calls fall due at once; the earlier due time runs first whatever the
// order they were made in (it decides, say, whether a success or a failure lands first).
TEST_F(SchedulerTest, CallsDueInTheSameFrameRunInDueTimeOrder) {
  pinger(world, "Late")->invoke("ping", 0.09f);
  pinger(world, "Early")->invoke("ping", 0.01f);
  pinger(world, "Middle")->invoke("ping", 0.05f);
  pinger(world, "AlsoMiddle")->invoke("ping", 0.05f);
  journal().clear();
  frames(1);
  // Equal due times keep the order in which the calls were made, so Middle comes before
  // AlsoMiddle.
  EXPECT_THAT(marks(), ElementsAre("Early@1", "Middle@1", "AlsoMiddle@1", "Late@1"));
}

TEST_F(SchedulerTest, RepeatingCallRunsAtItsIntervalUntilCancelled) {
  Probe* p = pinger(world, "R");
  p->invokeRepeating("ping", 0.1f, 0.2f);
  EXPECT_TRUE(p->isInvoking("ping"));
  journal().clear();
  frames(10);
  // Due at 0.1 s and every 0.2 s after that: 0.1, 0.3, 0.5, 0.7 and 0.9 s, hence the odd frames.
  EXPECT_THAT(marks(), ElementsAre("R@1", "R@3", "R@5", "R@7", "R@9"));

  p->cancelInvoke("ping");
  EXPECT_FALSE(p->isInvoking("ping"));
  frames(5);
  // The journal was not cleared, so an unchanged total of five shows that nothing ran after the
  // cancel.
  EXPECT_EQ(marks().size(), 5u);

  // Cancelling from inside the call, and cancelling everything.
  p->invokeRepeating("ping", 0, 0.1f);
  p->hooks["ping"] = [](Probe& self) {
    note("last");
    // Without a name, cancelInvoke drops all of the component's calls, including the repeating one
    // that is running right now; it must not be queued again afterwards.
    self.cancelInvoke();
  };
  journal().clear();
  frames(3);
  EXPECT_THAT(marks(), ElementsAre("last"));
  EXPECT_FALSE(p->isInvoking("ping"));
}

TEST_F(SchedulerTest, DelayedCallsKeepRunningWhileInactiveOrDisabledAndDieWithTheirComponent) {
  Probe* inactive = pinger(world, "Inactive");
  Probe* disabled = pinger(world, "Disabled");
  Probe* doomed = pinger(world, "Doomed");
  Probe* doomedObject = pinger(world, "DoomedObject");
  for (Probe* p : {inactive, disabled, doomed, doomedObject}) p->invokeRepeating("ping", 0, 0.1f);
  inactive->object().setActive(false);
  disabled->setEnabled(false);
  world.destroy(doomed);
  world.destroy(&doomedObject->object());
  frames(1);  // the destruction happens at its end
  // The doomed probes can still ping during frame 1, so their notes are cleared only after it.
  journal().clear();
  frames(2);
  EXPECT_THAT(marks(), ElementsAre("Inactive@2", "Disabled@2", "Inactive@3", "Disabled@3"));
  EXPECT_EQ(world.scheduler().callCount(), 2u);
}

TEST_F(SchedulerTest, UnknownOperationIsRefusedWithAnError) {
  GameObject* room = world.createObject("Room");
  Probe* p = world.createObject("Lamp", room)->addComponent<Probe>();
  p->invoke("flicker", 1);
  EXPECT_FALSE(p->isInvoking("flicker"));
  EXPECT_EQ(world.scheduler().callCount(), 0u);
  // The log has to name the component type, the operation and the object's path, enough to find
  // the faulty call.
  EXPECT_NE(loggedWith(LogLevel::error, {"CoreTestProbe", "'flicker'", "Room/Lamp"}), "");
}

TEST_F(SchedulerTest, StoppedTimeHoldsScaledWaitsWhileRealTimeWaitsGoOn) {
  Probe* p = pinger(world, "Call");
  p->invoke("ping", 0.25f);
  p->startRoutine(afterScaled(world, "scaled", 0.25f));
  p->startRoutine(afterReal(world, "real", 0.25f));
  world.clock().setTimeScale(0);
  journal().clear();
  frames(5);
  // Only real time moves at scale 0: the 0.25 s real wait ends at 0.3 s, frame 3.
  EXPECT_THAT(marks(), ElementsAre("real@3"));
  EXPECT_DOUBLE_EQ(world.clock().time(), 0);

  world.clock().setTimeScale(1);
  frames(3);
  // Game time starts moving again in frame 6 and reaches 0.3 s in frame 8, so the stopped frames
  // count for nothing.
  EXPECT_THAT(marks(), ElementsAre("real@3", "Call@8", "scaled@8"));
}

// ---- routines --------------------------------------------------------------------------------

TEST_F(SchedulerTest, RoutineWaitsForScaledTimeTheNextFrameAndRealTime) {
  Probe* p = probe("P");
  world.clock().setTimeScale(0.5f);  // 0.05 s of game time per 0.1 s frame
  journal().clear();
  p->startRoutine(waits(world));
  EXPECT_THAT(marks(), ElementsAre("start@0"));
  frames(10);
  // At half speed 0.25 s of game time takes five frames. The next-frame wait adds one, and 0.15 s
  // of real time needs two full frames of 0.1 s, which gives frame 8.
  EXPECT_THAT(marks(), ElementsAre("start@0", "scaled@5", "next@6", "real@8"));
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, RoutinesStopWithDeactivationAndDestructionButNotWithDisabling) {
  struct Case {
    const char* what;
    std::function<void(Probe&)> act;
    // The last frame in which the routine may still note a tick. The action comes after frame 1,
    // so 1 means no further tick, 2 one more, and 3 that it never stopped.
    int lastTick;  // deactivation stops at once, destruction at the end of the frame
  };
  const std::vector<Case> cases = {
      {"deactivating the object", [](Probe& p) { p.object().setActive(false); }, 1},
      {"deactivating the parent", [](Probe& p) { p.object().parent()->setActive(false); }, 1},
      {"destroying the component", [](Probe& p) { p.world().destroy(&p); }, 2},
      {"destroying the object", [](Probe& p) { p.world().destroy(&p.object()); }, 2},
      {"destroying the parent", [](Probe& p) { p.world().destroy(p.object().parent()); }, 2},
      {"disabling the component", [](Probe& p) { p.setEnabled(false); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own world, so frame numbers start again at 0. The directory is declared
    // before the world and therefore outlives it.
    TempDir data(std::string("-") + c.what);
    World w(testWorldDef(data.path()));
    GameObject* parent = w.createObject("Parent");
    Probe* p = w.createObject("Child", parent)->addComponent<Probe>();
    p->startRoutine(everyFrame(w, "tick"));
    w.frame(0.1);
    journal().clear();
    c.act(*p);
    w.frame(0.1);
    // Reactivating shows that a stopped routine does not resume. parent is used only if the child
    // was found, because destroying the parent removes both and leaves that pointer dangling.
    if (GameObject* child = w.find("Parent/Child")) {
      child->setActive(true);
      parent->setActive(true);
    }
    w.frame(0.1);
    std::vector<std::string> expected;
    for (int f = 2; f <= c.lastTick; ++f) expected.push_back("tick@" + std::to_string(f));
    EXPECT_EQ(marks(), expected);
    EXPECT_EQ(w.scheduler().routineCount(), c.lastTick == 3 ? 1u : 0u);
  }
}

TEST_F(SchedulerTest, RoutineOnAnInactiveObjectIsRefused) {
  Probe* p = probe("Off", nullptr, false);
  // An id of 0 means refused. everyFrame notes before its first wait, so the empty marks below
  // show that not even its first step ran.
  EXPECT_EQ(p->startRoutine(everyFrame(world, "tick")), 0u);
  EXPECT_NE(loggedWith(LogLevel::warning, {"'Off'", "inactive"}), "");
  frames(2);
  EXPECT_THAT(marks(), IsEmpty());
}

TEST_F(SchedulerTest, RoutinesStartedFromRoutinesRunTheirFirstStepAtOnceAndWaitForTheNextFrame) {
  Probe* p = probe("P");
  p->startRoutine(outer(*p));
  journal().clear();
  frames(3);
  std::vector<std::string> got = marks();
  // std::erase removes the forty notes and returns how many there were, leaving the other four in
  // order for the next check.
  EXPECT_EQ(std::erase(got, "many@2"), 40u);
  // inner takes its first step inside outer's frame 1 and is not stepped again until frame 2,
  // where it follows outer, which was started earlier.
  EXPECT_THAT(got, ElementsAre("outer1@1", "inner1@1", "outer2@2", "inner2@2"));
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, StopRoutineEndsOnlyThatRoutine) {
  Probe* p = probe("P");
  RoutineId a = p->startRoutine(everyFrame(world, "a"));
  RoutineId b = p->startRoutine(everyFrame(world, "b"));
  EXPECT_NE(a, b);
  frames(1);
  p->stopRoutine(a);
  journal().clear();
  frames(1);
  EXPECT_THAT(marks(), ElementsAre("b@2"));
  p->stopAllRoutines();
  frames(1);
  EXPECT_THAT(marks(), ElementsAre("b@2"));

  // A routine with no wait finishes inside startRoutine and leaves nothing behind.
  journal().clear();
  // A routine that has already finished still gets a non-zero id, so it can't be mistaken for a
  // refused one.
  EXPECT_NE(p->startRoutine(immediate()), 0u);
  EXPECT_THAT(journal(), ElementsAre("done at once"));
  frames(1);
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace nn::coretest

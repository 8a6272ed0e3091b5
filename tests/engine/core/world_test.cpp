/*
 * Checks the frame loop, object lifecycle, deferred destruction, error handling and searches of a
 * World through the journal its probes write. A test builds objects with probes, hangs lambdas on
 * their hooks under a callback's name, runs frames of a given length and compares the lines. The
 * journal is shared by all worlds, so it is cleared right before the part under test. Tests that
 * need a clean hierarchy or another clock setting build a World of their own. A first frame often
 * comes before the measured one, to get onStart out of the way.
 */
#include "engine/core/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "core_test_support.h"
#include "engine/core/scheduler.h"
#include "engine/core/type_builder.h"

namespace nn::coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The line is taken by value because a coroutine keeps its parameters across the suspension. With
// a reference, the caller's string could be gone when the routine resumes.
Routine noteAfterNextFrame(std::string line) {
  co_await NextFrame{};
  note(std::move(line));
}

// Throws only after it has been resumed, so the exception comes up inside a frame and not in the
// call that starts the routine.
Routine throwAfterNextFrame() {
  co_await NextFrame{};
  throw std::runtime_error("boom in routine");
}

// ---- one frame -------------------------------------------------------------------------------

using WorldFrameTest = CoreWorldTest;

// Each phase leaves one line or more, in this order: queued input, posted work, start, physics
// step, onFrame, delayed calls, routines, onLateFrame, render, destruction. Posted work sees the
// button already down, so input is taken in before it.
TEST_F(WorldFrameTest, OneFrameRunsItsPhasesInTheWrittenOrder) {
  world.clock().setFixedStep(0.02);
  Probe* p = probe("P");
  p->hooks["onFrame"] = [](Probe& self) {
    note(std::string("Fire1 ") + (self.world().input().buttonDown("Fire1") ? "down" : "up"));
  };
  // Asked for before the render hook runs, yet onDisable and onDestroy come after "render":
  // destroy() only marks the object, and the end of the frame carries it out.
  p->hooks["onLateFrame"] = [](Probe& self) { self.world().destroy(&self.object()); };
  // Even with a delay of 0 the call is not made here. It waits for its place in the frame, after
  // onFrame.
  p->invoke("ping", 0);
  p->startRoutine(noteAfterNextFrame("routine"));
  world.setRenderHook([] { note("render"); });
  world.input().queueButton("Fire1", true);
  std::thread poster([&] {
    world.mainThread().post(
        [&] { note(std::string("posted, Fire1 ") + (world.input().buttonDown("Fire1") ? "down" : "up")); });
  });
  // Joining first makes sure the work is queued before the frame starts. The posted lambda then
  // runs within world.frame(), not on the poster's thread.
  poster.join();
  journal().clear();

  world.frame(0.02);  // exactly one physics step

  EXPECT_THAT(journal(), ElementsAre("posted, Fire1 down", "P.onStart", "P.onPhysicsStep", "P.onFrame", "Fire1 down",
                                     "P.ping", "routine", "P.onLateFrame", "render", "P.onDisable", "P.onDestroy"));
}

// The object is switched off before the probe is added. The other way round, the probe would run
// onCreate and onEnable at once, and the cases about objects that were never active would test
// something else.
Probe* addProbe(World& w, const std::string& name, GameObject* parent = nullptr, bool active = true) {
  GameObject* o = w.createObject(name, parent);
  if (!active) o->setActive(false);
  return o->addComponent<Probe>();
}

TEST_F(WorldFrameTest, EnableDisableCreateAndDestroyComeInHierarchyOrder) {
  struct Case {
    const char* what;
    // Builds the objects (journal cleared afterwards), then acts; the result is the acts' journal.
    std::function<void(World&)> setup, act;
    std::vector<std::string> expected;
  };
  // Two rules explain most rows. onCreate runs once, when a component's object is first active in
  // the hierarchy, and onDestroy comes only to components that had it. onEnable and onDisable
  // follow the combined state of component, object and parents, and run only when that state
  // changes.
  const std::vector<Case> cases = {
      {"creation runs create then enable, component by component",
       [](World&) {},
       [](World& w) {
         GameObject* o = w.createObject("A");
         o->addComponent<Probe>();
         o->addComponent<Probe>();
       },
       {"A.onCreate", "A.onEnable", "A.onCreate", "A.onEnable"}},
      {"creation under an inactive parent waits",
       [](World& w) { w.createObject("P")->setActive(false); },
       [](World& w) { addProbe(w, "C", w.find("P")); },
       {}},
      {"first activation creates the subtree, parent first",
       [](World& w) {
         // Under an inactive P the child is silent too, though its own flag is on. Activating P
         // therefore creates and enables both.
         Probe* p = addProbe(w, "P", nullptr, false);
         addProbe(w, "C", &p->object());
       },
       [](World& w) { w.find("P")->setActive(true); },
       {"P.onCreate", "P.onEnable", "C.onCreate", "C.onEnable"}},
      {"deactivation disables the subtree, parent first",
       [](World& w) { addProbe(w, "C", &addProbe(w, "P")->object()); },
       [](World& w) { w.find("P")->setActive(false); },
       {"P.onDisable", "C.onDisable"}},
      {"reactivation only enables",
       [](World& w) {
         addProbe(w, "C", &addProbe(w, "P")->object());
         w.find("P")->setActive(false);
       },
       [](World& w) { w.find("P")->setActive(true); },
       {"P.onEnable", "C.onEnable"}},
      {"a child inactive by itself stays silent",
       [](World& w) {
         Probe* p = addProbe(w, "P");
         // C is off by its own flag, so switching P off and on does not change C's combined state
         // and it gets no callback.
         addProbe(w, "C", &p->object(), false);
       },
       [](World& w) {
         GameObject* p = w.find("P");
         p->setActive(false);
         p->setActive(true);
       },
       {"P.onDisable", "P.onEnable"}},
      {"disabling and enabling a component",
       [](World& w) { addProbe(w, "A"); },
       [](World& w) {
         Probe* a = w.find("A")->getComponent<Probe>();
         a->setEnabled(false);
         // Repeats the state it already has, so it must not add a second onDisable.
         a->setEnabled(false);
         a->setEnabled(true);
       },
       {"A.onDisable", "A.onEnable"}},
      {"enabling on an inactive object waits for activation",
       [](World& w) {
         addProbe(w, "A")->setEnabled(false);
         w.find("A")->setActive(false);
       },
       [](World& w) {
         GameObject* a = w.roots()[0];
         a->getComponent<Probe>()->setEnabled(true);
         // Marks the moment between the two calls. A.onEnable comes after it, so it was the
         // activation that sent it and not setEnabled().
         note("enabled");
         a->setActive(true);
       },
       {"enabled", "A.onEnable"}},
      {"destruction disables then destroys, parent first, children with it",
       [](World& w) { addProbe(w, "C", &addProbe(w, "P")->object()); },
       [](World& w) {
         w.destroy(w.find("P"));
         // destroy() alone writes nothing, so the frame is needed to carry it out. P gets both its
         // callbacks before C gets its first.
         w.frame(0.1);
       },
       {"P.onDisable", "P.onDestroy", "C.onDisable", "C.onDestroy"}},
      {"a disabled component is only destroyed",
       [](World& w) { addProbe(w, "A")->setEnabled(false); },
       [](World& w) {
         // The probe had its onDisable in the setup, when it was switched off, so only onDestroy
         // is left.
         w.destroy(w.find("A")->getComponent<Probe>());
         w.frame(0.1);
       },
       {"A.onDestroy"}},
      {"an object never active gets no callbacks at all",
       [](World& w) { addProbe(w, "A", nullptr, false); },
       [](World& w) {
         w.destroy(w.roots()[0]);
         w.frame(0.1);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data(std::string("-") + c.what);
    World w(testWorldDef(data.path()));
    c.setup(w);
    // Drops the lines of the setup, and also those the previous row's world wrote when it was torn
    // down after its check.
    journal().clear();
    c.act(w);
    EXPECT_THAT(journal(), ElementsAreArray(c.expected));
  }
}

TEST_F(WorldFrameTest, ShuttingTheWorldDownDestroysWhatIsLeft) {
  TempDir data("-second");
  auto w = std::make_unique<World>(testWorldDef(data.path()));
  addProbe(*w, "C", &addProbe(*w, "P")->object());
  // Was never active, so the shutdown gives it no onDestroy, just as with a destruction asked for
  // by hand.
  addProbe(*w, "Idle", nullptr, false);
  journal().clear();
  w.reset();
  EXPECT_THAT(journal(), ElementsAre("P.onDisable", "P.onDestroy", "C.onDisable", "C.onDestroy"));
}

TEST_F(WorldFrameTest, PauseReachesEnabledComponentsOnlyWhenTheApplicationChangesState) {
  probe("A");
  probe("B")->setEnabled(false);
  frames(1);
  journal().clear();
  EXPECT_FALSE(world.applicationPaused());
  // Only a change of state reaches the components: of the four calls, this one and the second
  // pause(true) are dropped. B gets neither of the others because it is disabled.
  world.pause(false);  // already in the foreground
  world.pause(true);
  world.pause(true);
  EXPECT_TRUE(world.applicationPaused());
  world.pause(false);
  EXPECT_FALSE(world.applicationPaused());
  EXPECT_THAT(journal(), ElementsAre("A.onPause(true)", "A.onPause(false)"));
}

// ---- start -----------------------------------------------------------------------------------

TEST_F(WorldFrameTest, StartRunsOnceBeforeTheFirstFrameOfAnObjectActivatedLater) {
  Probe* late = probe("Late", nullptr, false);
  frames(3);
  EXPECT_THAT(journal(), IsEmpty());

  late->object().setActive(true);
  EXPECT_THAT(journal(), ElementsAre("Late.onCreate", "Late.onEnable"));
  journal().clear();
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("Late.onStart", "Late.onFrame", "Late.onLateFrame"));

  // Switching off and on brings onDisable and onEnable again, but the next frame has no second
  // onStart.
  late->object().setActive(false);
  late->object().setActive(true);
  journal().clear();
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("Late.onFrame", "Late.onLateFrame"));
}

TEST_F(WorldFrameTest, ObjectActivatedInAFrameStartsInTheNext) {
  for (bool lateFirst : {true, false}) {
    SCOPED_TRACE(lateFirst ? "activated object before the activator" : "activated object after the activator");
    TempDir data(lateFirst ? "-first" : "-second");
    World w(testWorldDef(data.path()));
    // With a step this long no physics step falls due in frames of 0.1 s, so the journal has no
    // onPhysicsStep lines.
    w.clock().setFixedStep(1e6);
    Probe* late = lateFirst ? addProbe(w, "Late", nullptr, false) : nullptr;
    Probe* boss = addProbe(w, "Boss");
    if (!late) late = addProbe(w, "Late", nullptr, false);
    w.frame(0.1);
    // Late is activated after the start phase of this frame. It therefore gets no onFrame or
    // onLateFrame in it, even when it comes after Boss and the walk has yet to reach it. In the
    // next frame all starts run before the first onFrame.
    boss->hooks["onFrame"] = [late](Probe& self) {
      late->object().setActive(true);
      self.hooks.erase("onFrame");
    };
    journal().clear();
    w.frame(0.1);
    EXPECT_THAT(journal(), ElementsAre("Boss.onFrame", "Late.onCreate", "Late.onEnable", "Boss.onLateFrame"));
    journal().clear();
    w.frame(0.1);
    if (lateFirst)
      EXPECT_THAT(journal(),
                  ElementsAre("Late.onStart", "Late.onFrame", "Boss.onFrame", "Late.onLateFrame", "Boss.onLateFrame"));
    else
      EXPECT_THAT(journal(),
                  ElementsAre("Late.onStart", "Boss.onFrame", "Late.onFrame", "Boss.onLateFrame", "Late.onLateFrame"));
  }
}

TEST_F(WorldFrameTest, ComponentAddedAtRunTimeStartsInTheNextFrame) {
  GameObject* host = world.createObject("Host");
  Probe* boss = probe("Boss");
  frames(1);
  // The same rule for a component added to an object that is already running: created and enabled
  // at once, started in the next frame, and no per-frame callback before that.
  boss->hooks["onFrame"] = [host](Probe& self) {
    host->addComponent<Probe>();
    self.hooks.erase("onFrame");
  };
  journal().clear();
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("Boss.onFrame", "Host.onCreate", "Host.onEnable", "Boss.onLateFrame"));
  journal().clear();
  frames(1);
  EXPECT_THAT(journal(),
              ElementsAre("Host.onStart", "Host.onFrame", "Boss.onFrame", "Host.onLateFrame", "Boss.onLateFrame"));
}

TEST_F(WorldFrameTest, DisabledComponentStartsOnlyOnceEnabled) {
  Probe* p = probe("P");
  p->setEnabled(false);
  // Frames that pass while the probe is disabled do not use up its onStart.
  frames(2);
  journal().clear();
  p->setEnabled(true);
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("P.onEnable", "P.onStart", "P.onFrame", "P.onLateFrame"));
}

TEST_F(WorldFrameTest, ChangesMadeDuringAPhaseTakeEffectAtOnceAndNobodyRunsTwice) {
  struct Case {
    const char* what;
    std::function<void(World&)> setup;  // after the three probes A, B, C have started
    std::function<void(World&)> act;    // A's next onFrame
    std::vector<std::string> thisFrame, nextFrame;
  };
  auto get = [](World& w, const char* path) { return w.find(path)->getComponent<Probe>(); };
  // Each row lists who runs onFrame in the frame where A acts, then in the one after. A always
  // runs first, so a change to B or C still counts in the same frame. When A moves itself under C
  // it has had its turn and is not called again there; the next frame gives B, C, A. The probe
  // added to B still needs its onStart, so B appears twice only in the next frame.
  const std::vector<Case> cases = {
      {"A disables B", [](World&) {}, [&](World& w) { get(w, "B")->setEnabled(false); }, {"A", "C"}, {"A", "C"}},
      {"A disables and enables B again",
       [](World&) {},
       [&](World& w) {
         get(w, "B")->setEnabled(false);
         get(w, "B")->setEnabled(true);
       },
       {"A", "B", "C"},
       {"A", "B", "C"}},
      {"A enables B, which was off",
       [&](World& w) { get(w, "B")->setEnabled(false); },
       [&](World& w) { get(w, "B")->setEnabled(true); },
       {"A", "B", "C"},
       {"A", "B", "C"}},
      {"A deactivates C", [](World&) {}, [](World& w) { w.find("C")->setActive(false); }, {"A", "B"}, {"A", "B"}},
      {"A destroys B", [](World&) {}, [](World& w) { w.destroy(w.find("B")); }, {"A", "C"}, {"A", "C"}},
      {"A moves itself under C",
       [](World&) {},
       [](World& w) { w.find("A")->setParent(w.find("C")); },
       {"A", "B", "C"},
       {"B", "C", "A"}},
      {"A moves C under B",
       [](World&) {},
       [](World& w) { w.find("C")->setParent(w.find("B")); },
       {"A", "B", "C"},
       {"A", "B", "C"}},
      {"A moves B to the end",
       [](World&) {},
       [](World& w) { w.find("B")->setParent(w.find("C")); },
       {"A", "C", "B"},
       {"A", "C", "B"}},
      {"A adds a probe to B",
       [](World&) {},
       [](World& w) { w.find("B")->addComponent<Probe>(); },
       {"A", "B", "C"},
       {"A", "B", "B", "C"}},
  };
  auto names = [] {
    std::vector<std::string> out;
    // Cuts "B.onFrame" down to "B". The filter does not catch ".onLateFrame" lines, because the
    // dot has to stand right before "onFrame".
    for (const std::string& l : lines(".onFrame")) out.push_back(l.substr(0, l.find('.')));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data(std::string("-") + c.what);
    World w(testWorldDef(data.path()));
    w.clock().setFixedStep(1e6);
    Probe* a = addProbe(w, "A");
    addProbe(w, "B");
    addProbe(w, "C");
    // Starts all three probes before the setup. A row that switches B off thus has a B that has
    // already started and can join again in the same frame.
    w.frame(0.1);
    c.setup(w);
    a->hooks["onFrame"] = [&](Probe& self) {
      c.act(self.world());
      self.hooks.erase("onFrame");
    };
    journal().clear();
    w.frame(0.1);
    EXPECT_THAT(names(), ElementsAreArray(c.thisFrame));
    journal().clear();
    w.frame(0.1);
    EXPECT_THAT(names(), ElementsAreArray(c.nextFrame));
  }
}

TEST_F(WorldFrameTest, ComponentEnabledByAnEarlierStartStartsInTheSameOrNextFrame) {
  for (bool enabledFirst : {true, false}) {
    SCOPED_TRACE(enabledFirst ? "the enabled one comes first" : "the enabled one comes later");
    TempDir data(enabledFirst ? "-first" : "-second");
    World w(testWorldDef(data.path()));
    w.clock().setFixedStep(1e6);
    Probe* off = enabledFirst ? addProbe(w, "Off") : nullptr;
    Probe* boss = addProbe(w, "Boss");
    if (!off) off = addProbe(w, "Off");
    off->setEnabled(false);
    // Starts run in hierarchy order. An Off before Boss has been passed when Boss enables it, so
    // its onStart and first onFrame wait for the next frame. An Off after Boss is still ahead and
    // starts in this one.
    boss->hooks["onStart"] = [off](Probe&) { off->setEnabled(true); };
    journal().clear();
    w.frame(0.1);
    if (enabledFirst)
      EXPECT_THAT(journal(), ElementsAre("Boss.onStart", "Off.onEnable", "Boss.onFrame", "Boss.onLateFrame"));
    else
      EXPECT_THAT(journal(), ElementsAre("Boss.onStart", "Off.onEnable", "Off.onStart", "Boss.onFrame", "Off.onFrame",
                                         "Boss.onLateFrame", "Off.onLateFrame"));
    journal().clear();
    w.frame(0.1);
    const std::vector<std::string> starts =
        enabledFirst ? std::vector<std::string>{"Off.onStart"} : std::vector<std::string>{};
    const std::vector<std::string> frames = enabledFirst ? std::vector<std::string>{"Off.onFrame", "Boss.onFrame"}
                                                         : std::vector<std::string>{"Boss.onFrame", "Off.onFrame"};
    EXPECT_EQ(lines(".onStart"), starts);
    EXPECT_EQ(lines(".onFrame"), frames);
  }
}

// A callback overridden only further down a hierarchy of types still runs.
class LateOnly : public Component {
 protected:
  void onLateFrame() override { note(object().name() + ".late"); }
};
// Has one callback of its own and one from its base, so looking only at the class itself would
// miss onLateFrame.
class LateAndFrame : public LateOnly {
 protected:
  void onFrame() override { note(object().name() + ".frame"); }
};
class StepOnly : public Quiet {
 protected:
  void onPhysicsStep() override { note(object().name() + ".step"); }
};

TEST_F(WorldFrameTest, EveryOverriddenPerFrameCallbackRunsWhereverItIsDeclared) {
  typeRegistry().add<LateOnly, Component>("CoreTestLateOnly");
  typeRegistry().add<LateAndFrame, LateOnly>("CoreTestLateAndFrame");
  typeRegistry().add<StepOnly, Quiet>("CoreTestStepOnly");
  world.clock().setFixedStep(0.1);
  world.createObject("L")->addComponent<LateOnly>();
  world.createObject("LF")->addComponent<LateAndFrame>();
  world.createObject("S")->addComponent<StepOnly>();
  // Starts the objects with no time passing, so the next frame of 0.1 s holds exactly one step of
  // 0.1 s.
  world.frame(0);
  journal().clear();
  world.frame(0.1);
  // A phase goes through all objects before the next one begins, so both onLateFrame lines come
  // after LF's onFrame, although L is the first root.
  EXPECT_THAT(journal(), ElementsAre("S.step", "LF.frame", "L.late", "LF.late"));
}

// ---- physics steps ---------------------------------------------------------------------------

TEST_F(WorldFrameTest, PhysicsStepsFollowScaledTimeWithAFixedStep) {
  struct Case {
    const char* what;
    double step;
    float scale;
    std::vector<double> frames;
    int steps;
  };
  // The number of steps is the scaled time divided by the step: 4 frames of 0.05 s make 0.2 s, or
  // 10 steps of 0.02; at half speed 0.4 s also counts as 0.2. The last row puts the cap between
  // 0.33 and 0.34 s. In the row before it, 16 steps use 0.32 of that; at least 0.01 is left, which
  // the next frame's 0.01 fills up to the 17th step.
  const std::vector<Case> cases = {
      {"frames longer than a step", 0.02, 1, {0.05, 0.05, 0.05, 0.05}, 10},
      {"frames shorter than a step", 0.02, 1, std::vector<double>(10, 0.01), 5},
      {"half speed", 0.02, 0.5f, {0.1, 0.1, 0.1, 0.1}, 10},
      {"stopped time", 0.02, 0, {0.1, 0.1, 0.1}, 0},
      {"a stall is capped at the longest frame, and the rest is kept", 0.02, 1, {5.0, 0.01}, 17},
      {"a stall with a small step still fills the capped frame", 0.01, 1, {5.0}, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data(std::string("-") + c.what);
    World w(testWorldDef(data.path()));
    w.clock().setFixedStep(c.step);
    w.clock().setTimeScale(c.scale);
    int steps = 0;
    float stepDelta = 0;
    Probe* p = addProbe(w, "P");
    p->hooks["onPhysicsStep"] = [&](Probe& self) {
      ++steps;
      // Within a step deltaTime() has to give the fixed step and not the length of the frame.
      stepDelta = self.world().clock().deltaTime();
    };
    w.frame(0);  // starts the probe
    for (double f : c.frames) w.frame(f);
    EXPECT_EQ(steps, c.steps);
    // With time stopped no step runs, so stepDelta was never set and there is nothing to compare.
    if (steps) {
      EXPECT_FLOAT_EQ(stepDelta, static_cast<float>(c.step));
    }
    // Less than one whole step may be left over after a frame, whatever the lengths of the frames
    // before.
    EXPECT_LT(w.clock().time() - w.clock().fixedTime(), c.step);
  }
}

// ---- deferred destruction --------------------------------------------------------------------

using WorldDestroyTest = CoreWorldTest;

TEST_F(WorldDestroyTest, PendingObjectsAreHiddenButTheirRefsHoldUntilTheEndOfTheFrame) {
  GameObject* room = world.createObject("Room");
  room->setTag("Spooky");
  GameObject* lamp = world.createObject("Lamp", room);
  lamp->addComponent<Probe>();
  Probe* killer = probe("Killer");
  ObjectRef roomRef = room->ref(), lampRef = lamp->ref();
  Ref<Probe> lampProbe(lamp->getComponent<Probe>());
  frames(1);

  killer->hooks["onFrame"] = [&](Probe& self) {
    // Marks the lamp along with the room. Both vanish from searches at once, but they stay alive
    // until the end of the frame, so refs still reach them. The lamp's probe no longer counts as
    // active, though it has not had its onDisable yet.
    self.world().destroy(room);
    EXPECT_EQ(world.find("Room"), nullptr);
    EXPECT_EQ(world.find("Room/Lamp"), nullptr);
    EXPECT_EQ(world.findWithTag("Spooky"), nullptr);
    EXPECT_EQ(world.findComponents(World::typeOf<Probe>()), std::vector<Component*>{&self});
    ASSERT_TRUE(roomRef);
    EXPECT_EQ(roomRef->name(), "Room");
    EXPECT_TRUE(lampRef->pendingDestroy());
    EXPECT_TRUE(lampProbe);
    EXPECT_FALSE(lampProbe->isActiveAndEnabled());
  };
  journal().clear();
  // Lamp comes before Killer and has already run its onFrame when the room is destroyed. It gets
  // no onLateFrame, because pending objects are left out of the phases that follow.
  frames(1);

  EXPECT_THAT(journal(),
              ElementsAre("Lamp.onFrame", "Killer.onFrame", "Killer.onLateFrame", "Lamp.onDisable", "Lamp.onDestroy"));
  EXPECT_FALSE(roomRef);
  EXPECT_FALSE(lampRef);
  EXPECT_FALSE(lampProbe);
  // On an empty ref, get() returns null, while `->` throws NullReference. Code that goes through a
  // ref thus fails with an exception and not by a null pointer.
  EXPECT_EQ(roomRef.get(), nullptr);
  EXPECT_THROW(roomRef->name(), NullReference);
  EXPECT_THROW(lampProbe->ping(), NullReference);
  EXPECT_EQ(world.roots(), std::vector<GameObject*>{&killer->object()});
}

TEST_F(WorldDestroyTest, DestroyedComponentLeavesItsObject) {
  Probe* p = probe("A");
  GameObject& a = p->object();
  a.addComponent<Quiet>();
  Ref<Probe> ref(p);
  world.destroy(p);
  EXPECT_EQ(a.getComponent<Probe>(), nullptr);
  // getComponent() hides the pending probe at once, but the object still holds it and counts it
  // until the frame ends. Then only Quiet is left.
  EXPECT_EQ(a.componentCount(), 2u);
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a.componentCount(), 1u);
  EXPECT_EQ(world.find("A"), &a);
  // The probe was destroyed before its first frame, so there is no onStart. It had been created
  // and enabled, so onDisable and onDestroy still come.
  EXPECT_THAT(journal(), ElementsAre("A.onCreate", "A.onEnable", "A.onDisable", "A.onDestroy"));
}

TEST_F(WorldDestroyTest, DestroyingMoreFromOnDestroyIsSafe) {
  struct Case {
    const char* what;
    std::function<void(World&)> build;  // builds objects and hooks, and requests one destruction
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a parent's onDestroy destroys its child",
       [](World& w) {
         Probe* p = addProbe(w, "P");
         addProbe(w, "C", &p->object());
         // The child is already going with its parent, so this second request must not destroy it
         // twice.
         p->hooks["onDestroy"] = [](Probe& self) { self.world().destroy(self.object().child(0)); };
         w.destroy(&p->object());
       },
       {"P.onDestroy", "C.onDestroy"}},
      {"onDestroy destroys another component of its object",
       [](World& w) {
         Probe* a = addProbe(w, "A");
         a->object().addComponent<Quiet>();
         // Component 1 is the Quiet, added after the probe and already going with the object. It
         // writes nothing, so one line is expected.
         a->hooks["onDestroy"] = [](Probe& self) { self.world().destroy(self.object().component(1)); };
         w.destroy(&a->object());
       },
       {"A.onDestroy"}},
      {"onDestroy of a component destroys its object",
       [](World& w) {
         Probe* a = addProbe(w, "A");
         a->object().addComponent<Probe>();
         // Only the first probe was to go, but its onDestroy takes the whole object along. The
         // second probe, which has no hook, follows in the same frame, hence two equal lines.
         a->hooks["onDestroy"] = [](Probe& self) { self.world().destroy(&self.object()); };
         w.destroy(a);
       },
       {"A.onDestroy", "A.onDestroy"}},
      {"onDestroy destroys an unrelated object, in the same end of frame",
       [](World& w) {
         Probe* a = addProbe(w, "A");
         addProbe(w, "B");
         // A request made while destructions are being carried out is met in the same end of frame
         // and not put off to the next.
         a->hooks["onDestroy"] = [](Probe& self) { self.world().destroy(self.world().find("B")); };
         w.destroy(&a->object());
       },
       {"A.onDestroy", "B.onDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data(std::string("-") + c.what);
    World w(testWorldDef(data.path()));
    w.clock().setFixedStep(1e6);
    c.build(w);
    journal().clear();
    w.frame(0.1);
    EXPECT_THAT(lines(".onDestroy"), ElementsAreArray(c.expected));
    w.frame(0.1);
    EXPECT_THAT(w.roots(), IsEmpty());
  }
}

TEST_F(WorldDestroyTest, CreatingAndMovingObjectsInCallbacksKeepsOneCallPerFrame) {
  Probe* a = probe("A");
  Probe* b = probe("B");
  Probe* c = probe("C");
  frames(1);
  a->hooks["onFrame"] = [&](Probe& self) {
    // A hundred new objects while the onFrame walk is under way make growing containers move their
    // storage, so a walk that holds positions in them would go wrong. The new objects add no
    // onFrame lines: a Quiet writes none, and the children have no components.
    for (int i = 0; i < 50; ++i) {
      world.createObject("Root" + std::to_string(i))->addComponent<Quiet>();
      world.createObject("Child" + std::to_string(i), &self.object());
    }
    b->object().setParent(&c->object());
    self.hooks.erase("onFrame");
  };
  journal().clear();
  frames(1);
  // B moved under C, which comes later: B runs there, once.
  EXPECT_THAT(lines(".onFrame"), ElementsAre("A.onFrame", "C.onFrame", "B.onFrame"));
  journal().clear();
  frames(1);
  EXPECT_THAT(lines(".onFrame"), ElementsAre("A.onFrame", "C.onFrame", "B.onFrame"));
  EXPECT_EQ(world.find("C/B"), &b->object());
  EXPECT_EQ(a->object().childCount(), 50u);
}

// ---- failing callbacks -----------------------------------------------------------------------

using WorldFailureTest = CoreWorldTest;

TEST_F(WorldFailureTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  struct Case {
    const char* callback;
    std::function<void(Probe&)> arm;  // makes the probe fail in `callback`
    const char* message;
  };
  // Makes a function that arms one hook. The name is captured as a pointer, which is fine for the
  // string literals used here because they last as long as the program.
  auto throwIn = [](const char* callback) {
    return [callback](Probe& p) {
      p.hooks[callback] = [callback](Probe&) { throw std::runtime_error(std::string("boom in ") + callback); };
    };
  };
  const std::vector<Case> cases = {
      {"onStart", throwIn("onStart"), "boom in onStart"},
      {"onPhysicsStep", throwIn("onPhysicsStep"), "boom in onPhysicsStep"},
      {"onFrame", throwIn("onFrame"), "boom in onFrame"},
      {"onLateFrame", throwIn("onLateFrame"), "boom in onLateFrame"},
      {"ping",
       [&](Probe& p) {
         throwIn("ping")(p);
         // The hook alone would not run, since no phase calls ping. The delayed call brings it
         // into the frame.
         p.invoke("ping", 0);
       },
       "boom in ping"},
      {"routine", [](Probe& p) { p.startRoutine(throwAfterNextFrame()); }, "boom in routine"},
      {"onFrame",
       [](Probe& p) {
         p.hooks["onFrame"] = [](Probe&) {
           // A ref that was never set gives another message than one whose object is gone, as the
           // next row shows.
           ObjectRef unset;
           note(unset->name());
         };
       },
       "reference not set"},
      {"onFrame",
       [](Probe& p) {
         GameObject* gone = p.world().createObject("Gone");
         // Gone is only marked here and lasts until the end of the first frame, so the hook
         // succeeds once and throws in the second frame.
         p.world().destroy(gone);
         p.hooks["onFrame"] = [ref = gone->ref()](Probe&) { note(ref->name()); };
       },
       "reference to a destroyed object"},
      {"onLateFrame", [](Probe& p) { p.hooks["onLateFrame"] = [](Probe&) { throw 42; }; }, "unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.callback) + ": " + c.message);
    TempDir data(std::string("-") + c.message);
    World w(testWorldDef(data.path()));
    w.clock().setFixedStep(0.02);
    GameObject* room = w.createObject("Room");
    Probe* bad = addProbe(w, "Bad", room);
    addProbe(w, "Good");
    c.arm(*bad);
    journal().clear();
    // Two frames, because some rows fail only in the second, and because the counts below must
    // show that a failure does not take the probe out of later frames.
    w.frame(0.02);
    w.frame(0.02);

    // Keeps the last error line. It has to give the object's path, the component's registered
    // type, the callback and the message, so that the failing component can be found from the log
    // alone.
    std::string line;
    for (const LogLine& l : w.log().lines())
      if (l.level == LogLevel::error) line = l.text;
    EXPECT_NE(line.find("Room/Bad"), std::string::npos) << line;
    EXPECT_NE(line.find("CoreTestProbe"), std::string::npos) << line;
    EXPECT_NE(line.find(c.callback), std::string::npos) << line;
    EXPECT_NE(line.find(c.message), std::string::npos) << line;
    // The other probe and the rest of the failing one's frame still ran.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Good.onLateFrame"), 2);
    // Also holds for the rows that throw in onStart or in onFrame itself: the line is written
    // before the hook runs, and a failed start does not stop the later callbacks.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Bad.onFrame"), 2);
  }
}

TEST_F(WorldFailureTest, FailingPostedWorkIsLoggedAndTheRestRuns) {
  // Posted first, so that the second piece of work proves the queue goes on after an exception.
  world.mainThread().post([] { throw std::runtime_error("posted boom"); });
  world.mainThread().post([] { note("second"); });
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("second"));
  EXPECT_NE(loggedWith(LogLevel::error, {"posted", "posted boom"}), "");
}

// ---- search ----------------------------------------------------------------------------------

using WorldSearchTest = CoreWorldTest;

TEST_F(WorldSearchTest, FindWithTagPrefersActiveObjectsInSceneOrder) {
  GameObject* sleeping = world.createObject("Sleeping");
  sleeping->setTag("Baby");
  sleeping->setActive(false);
  GameObject* crib = world.createObject("Crib");
  crib->setTag("Baby");
  GameObject* inCrib = world.createObject("InCrib", crib);
  inCrib->setTag("Baby");

  // Sleeping comes first in the scene but is inactive, so the search passes it by for the first
  // active match.
  EXPECT_EQ(world.findWithTag("Baby"), crib);
  EXPECT_EQ(world.findAllWithTag("Baby"), (std::vector<GameObject*>{crib, inCrib}));
  EXPECT_EQ(world.findWithTag("Nobody"), nullptr);

  // Switches InCrib off too, so no active match is left. findWithTag() then falls back to the
  // first inactive one, while findAllWithTag() has no such fallback and returns nothing.
  crib->setActive(false);
  EXPECT_EQ(world.findWithTag("Baby"), sleeping);
  EXPECT_THAT(world.findAllWithTag("Baby"), IsEmpty());

  // Pending objects do not count even as a fallback, and no frame has to pass first.
  world.destroy(sleeping);
  EXPECT_EQ(world.findWithTag("Baby"), crib);
}

TEST_F(WorldSearchTest, FindComponentMatchesDerivedTypesAndPrefersActiveObjects) {
  GameObject* off = world.createObject("Off");
  off->setActive(false);
  auto* offSub = off->addComponent<SubProbe>();
  GameObject* quiet = world.createObject("Quiet");
  auto* q = quiet->addComponent<Quiet>();
  auto* onSub = world.createObject("On")->addComponent<SubProbe>();

  EXPECT_EQ(world.findComponent<Probe>(), onSub);
  EXPECT_EQ(world.findComponent<SubProbe>(), onSub);
  // Asking for the base type matches any component, so the answer is the first one on an active
  // object, the Quiet.
  EXPECT_EQ(world.findComponent<Component>(), q);
  EXPECT_EQ(world.findComponents(World::typeOf<Probe>()), std::vector<Component*>{onSub});
  // The second argument lets inactive objects in. They keep their place in scene order, so offSub
  // comes before onSub.
  EXPECT_EQ(world.findComponents(World::typeOf<Probe>(), true), (std::vector<Component*>{offSub, onSub}));

  onSub->object().setActive(false);
  EXPECT_EQ(world.findComponent<Probe>(), offSub);
  // The probe to be destroyed is skipped at once, which leaves onSub as the fallback although its
  // object is inactive.
  world.destroy(offSub);
  EXPECT_EQ(world.findComponent<Probe>(), onSub);
}

TEST_F(WorldSearchTest, FindComponentsAsksAgainFollowEveryChangeOfTheHierarchy) {
  struct Case {
    const char* what;
    std::function<void(World&)> change;
    std::vector<const char*> found;  // owners of the probes found afterwards, in scene order
  };
  // The expected owners are in scene order. Moving A under Box puts it behind B, as Box's last
  // child, so the order turns into B, A. The SubProbe added to Quiet is found because derived
  // types match.
  const std::vector<Case> cases{
      {"nothing changes", [](World&) {}, {"A", "B"}},
      {"a component is added", [](World& w) { w.find("Quiet")->addComponent<SubProbe>(); }, {"A", "B", "Quiet"}},
      {"a component is destroyed", [](World& w) { w.destroy(w.find("A")->getComponent<Probe>()); }, {"B"}},
      {"an object is deactivated", [](World& w) { w.find("A")->setActive(false); }, {"B"}},
      {"its parent is deactivated", [](World& w) { w.find("Box")->setActive(false); }, {"A"}},
      {"an object moves before another", [](World& w) { w.find("A")->setParent(w.find("Box")); }, {"B", "A"}},
      {"an object is destroyed", [](World& w) { w.destroy(w.find("Box")); }, {"A"}},
      {"an object with a probe is created",
       [](World& w) { w.createObject("C", w.find("Box"))->addComponent<Probe>(); },
       {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(testWorldDef(dir.path()));
    w.createObject("A")->addComponent<Probe>();
    GameObject* box = w.createObject("Box");
    w.createObject("B", box)->addComponent<Probe>();
    w.createObject("Quiet")->addComponent<Quiet>();
    // A world that kept this answer would have to drop it on the change below, or the second query
    // would return owners that no longer fit.
    ASSERT_EQ(w.findComponents(World::typeOf<Probe>()).size(), 2u);  // asked before the change
    c.change(w);
    std::vector<std::string> owners;
    for (Component* found : w.findComponents(World::typeOf<Probe>())) owners.push_back(found->object().name());
    EXPECT_THAT(owners, ElementsAreArray(c.found));
    // The answer must be the same before and after this frame, as what is to be destroyed is
    // hidden from the moment it is asked for.
    w.frame(0.1);  // and once the frame has carried out what was pending
    owners.clear();
    for (Component* found : w.findComponents(World::typeOf<Probe>())) owners.push_back(found->object().name());
    EXPECT_THAT(owners, ElementsAreArray(c.found));
  }
}

TEST_F(WorldSearchTest, FindByPathPrefersActiveObjectsAndTriesEveryBranch) {
  // Two roots called "a": the first inactive; under the second, only the second "b" has a "c".
  GameObject* a1 = world.createObject("a");
  GameObject* c1 = world.createObject("c", world.createObject("b", a1));
  a1->setActive(false);
  GameObject* a2 = world.createObject("a");
  GameObject* b2 = world.createObject("b", a2);
  GameObject* b3 = world.createObject("b", a2);
  GameObject* c3 = world.createObject("c", b3);

  struct Case {
    const char* path;
    GameObject* expected;
  };
  // For "a/b/c" the search goes into the active "a", finds no "c" under the first "b", and goes
  // back to try the second. "b" alone finds nothing because a path starts at a root, and an empty
  // part, as in "a//c" or "a/b/", matches no object.
  for (const Case& c : std::vector<Case>{{"a", a2},
                                         {"a/b", b2},
                                         {"a/b/c", c3},
                                         {"a/x", nullptr},
                                         {"b", nullptr},
                                         {"", nullptr},
                                         {"a//c", nullptr},
                                         {"a/b/", nullptr}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(world.find(c.path), c.expected);
  }

  c3->setActive(false);
  EXPECT_EQ(world.find("a/b/c"), c1);  // no active one: the first inactive one in scene order
  // Takes the first inactive match away at once, so the search moves on to c3, which is inactive
  // itself.
  world.destroy(c1);
  EXPECT_EQ(world.find("a/b/c"), c3);
}

}  // namespace
}  // namespace nn::coretest

// Scene changes of the World (world.cpp), with scenes built in C++.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "engine/core/world.h"

namespace nn::coretest {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Gives each test a world whose scenes are lambdas under a name. A lambda builds its objects into
// the SceneId it is handed and returns whether the load succeeded. Tests add more scenes through
// `scenes` before they load them.
class WorldSceneTest : public CoreWorldTest {
 protected:
  WorldSceneTest() {
    // The world takes ownership, so the raw pointer has to be fetched before the move leaves
    // `source` empty. It stays usable only while the world keeps this source.
    auto source = std::make_unique<CodeScenes>();
    scenes = source.get();
    world.setSceneSource(std::move(source));
    // Nursery: Nursery(probe) > Crib(probe) > Toy; Player(probe) > Camera(probe).
    scenes->scenes["Nursery"] = [](World& w, SceneId id) {
      GameObject* room = w.createObject("Nursery", id);
      GameObject* crib = w.createObject("Crib", room);
      // The crib gets its probe before the room does, yet the tests expect Nursery's callbacks
      // ahead of Crib's: the order comes from the hierarchy, not from when a component was added.
      crib->addComponent<Probe>();
      w.createObject("Toy", crib);
      room->addComponent<Probe>();
      GameObject* player = w.createObject("Player", id);
      player->addComponent<Probe>();
      w.createObject("Camera", player)->addComponent<Probe>();
      return true;
    };
    scenes->scenes["Hall"] = [](World& w, SceneId id) {
      w.createObject("Hall", id)->addComponent<Probe>();
      return true;
    };
    scenes->scenes["Broken"] = [](World& w, SceneId id) {
      // Builds an object before it reports failure, so that a test can check that nothing of a
      // half-built scene stays behind.
      w.createObject("Half", id)->addComponent<Probe>();
      return false;
    };
  }

  // The ASSERTs here return from this helper only, not from the calling test. The journal is
  // cleared last, so a test sees only what happens after the scene has started.
  void loadNow(const std::string& name) {
    ASSERT_TRUE(world.loadScene(name));
    frames(2);  // active at the end of the first, started in the second
    ASSERT_EQ(world.activeScene(), name);
    journal().clear();
  }

  CodeScenes* scenes = nullptr;
};

// The old scene first finishes its frame. Its roots then go from last to first, each parent before
// its children: Player, Camera, Nursery, Crib. Only after that is Hall created and enabled, and
// its onStart waits for the next frame.
TEST_F(WorldSceneTest, SceneChangesAtTheEndOfTheFrameWithStagedObjectsSilentUntilThen) {
  loadNow("Nursery");
  GameObject* room = world.find("Nursery");
  // Asks in the middle of a frame. The load is accepted and pending, but searches still answer
  // from the old scene, and the staged Hall cannot be found yet.
  room->getComponent<Probe>()->hooks["onFrame"] = [&](Probe& self) {
    ASSERT_TRUE(self.world().loadScene("Hall"));
    self.hooks.erase("onFrame");
    EXPECT_TRUE(world.sceneChangePending());
    EXPECT_EQ(world.activeScene(), "Nursery");
    EXPECT_EQ(world.find("Hall"), nullptr);
    EXPECT_EQ(world.find("Nursery"), room);
  };
  world.find("Player")->setActive(false);  // keeps the journal short
  frames(1);

  // The inactive Player was created, so it is destroyed too, without a second onDisable.
  EXPECT_THAT(journal(), ElementsAre("Player.onDisable", "Camera.onDisable", "Nursery.onFrame", "Crib.onFrame",
                                     "Nursery.onLateFrame", "Crib.onLateFrame", "Player.onDestroy", "Camera.onDestroy",
                                     "Nursery.onDisable", "Nursery.onDestroy", "Crib.onDisable", "Crib.onDestroy",
                                     "Hall.onCreate", "Hall.onEnable"));
  EXPECT_EQ(world.activeScene(), "Hall");
  EXPECT_FALSE(world.sceneChangePending());
  EXPECT_EQ(world.find("Nursery"), nullptr);
  EXPECT_EQ(world.find("Player"), nullptr);  // inactive objects go with their scene too
  journal().clear();
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("Hall.onStart", "Hall.onFrame", "Hall.onLateFrame"));
}

TEST_F(WorldSceneTest, KeptRootsSurviveLoadsWithTheirHierarchyAndChildrenAreRefused) {
  loadNow("Nursery");
  GameObject* player = world.find("Player");
  GameObject* camera = world.find("Player/Camera");
  ObjectRef toy = world.find("Nursery/Crib/Toy")->ref();
  world.keepAcrossLoads(player);
  // Only roots can be kept. For Toy, a child, the call logs a warning with its path and changes
  // nothing, so Toy goes with the Nursery, as its empty ref shows below.
  world.keepAcrossLoads(toy.get());
  EXPECT_THAT(logged(LogLevel::warning), ElementsAre(HasSubstr("'Nursery/Crib/Toy'")));

  ASSERT_TRUE(world.loadScene("Hall"));
  frames(1);
  // The new scene's root comes before the kept one, although Player is the older object.
  EXPECT_EQ(world.roots(), (std::vector<GameObject*>{world.find("Hall"), player}));
  EXPECT_EQ(world.find("Player/Camera"), camera);
  EXPECT_EQ(player->scene(), kKeptScene);
  EXPECT_FALSE(toy);
  // The survivors only went on with their frames.
  for (const std::string& line : journal()) {
    // rfind with position 0 can match only at the start of the line, so this tests for a prefix.
    if (line.rfind("Player.", 0) == 0 || line.rfind("Camera.", 0) == 0) {
      EXPECT_THAT(line, AnyOf(EndsWith(".onFrame"), EndsWith(".onLateFrame")));
    }
  }

  // A second load keeps them again, and nothing starts twice.
  ASSERT_TRUE(world.loadScene("Hall"));
  // The first of the two frames ends with the change of scene and the second starts the new Hall.
  // Camera runs through both, hence two onFrame lines and no further onStart.
  journal().clear();
  frames(2);
  EXPECT_EQ(world.find("Player/Camera"), camera);
  EXPECT_THAT(lines("Player.onStart"), IsEmpty());
  EXPECT_EQ(lines("Camera.onFrame").size(), 2u);
}

TEST_F(WorldSceneTest, LoadingTheActiveSceneByItsNameReloadsIt) {
  loadNow("Hall");
  ObjectRef old = world.find("Hall")->ref();
  ASSERT_TRUE(world.loadScene(world.activeScene()));
  frames(1);
  EXPECT_EQ(world.activeScene(), "Hall");
  // The new Hall has the same name, but a ref stands for one object and not for a name, so the old
  // ref is empty.
  EXPECT_FALSE(old);
  ASSERT_NE(world.find("Hall"), nullptr);
  EXPECT_THAT(lines(), ElementsAre("Hall.onFrame", "Hall.onLateFrame", "Hall.onDisable", "Hall.onDestroy",
                                   "Hall.onCreate", "Hall.onEnable"));
}

TEST_F(WorldSceneTest, AsynchronousLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  loadNow("Nursery");
  std::shared_ptr<AsyncSceneLoad> op = world.loadSceneAsync("Hall");
  ASSERT_NE(op, nullptr);
  // Has to be set before the frames run, or the load would complete by itself, as the second half
  // of the test shows.
  op->allowActivation = false;
  EXPECT_EQ(op->sceneName(), "Hall");
  EXPECT_FLOAT_EQ(op->progress(), 0);
  frames(1);
  EXPECT_GT(op->progress(), 0);
  // Far more frames than the load needs, so 0.9 is seen to be a hold and not just slow progress.
  frames(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(world.activeScene(), "Nursery");
  EXPECT_EQ(world.find("Hall"), nullptr);
  EXPECT_THAT(lines("Hall.onCreate"), IsEmpty());

  // The change counts as pending as soon as activation is allowed, before another frame has run.
  // The end of the next frame then carries it out.
  op->allowActivation = true;
  EXPECT_TRUE(world.sceneChangePending());
  frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(world.activeScene(), "Hall");
  EXPECT_THAT(lines("Hall.onCreate"), ElementsAre("Hall.onCreate"));

  // With activation allowed from the start it simply completes within a few frames.
  std::shared_ptr<AsyncSceneLoad> again = world.loadSceneAsync("Nursery");
  ASSERT_NE(again, nullptr);
  // The limit of five frames makes a load that does not finish fail the test instead of hanging
  // it.
  for (int i = 0; i < 5 && !again->isDone(); ++i) frames(1);
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(world.activeScene(), "Nursery");
}

TEST_F(WorldSceneTest, FailingLoadsLeaveTheCurrentScene) {
  loadNow("Nursery");
  GameObject* room = world.find("Nursery");
  struct Case {
    const char* name;
    const char* error;
  };
  // Two ways to fail, a name without a scene and a builder that returns false, each tried with
  // both kinds of load.
  for (const Case& c : std::vector<Case>{{"Attic", "'Attic'"}, {"Broken", "Broken: broken"}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(world.loadScene(c.name, &error));
    EXPECT_THAT(error, HasSubstr(c.error));
    EXPECT_NE(loggedWith(LogLevel::error, {c.error}), "");
    // Cleared so that the next check cannot pass on the text left by the first load.
    error.clear();
    EXPECT_EQ(world.loadSceneAsync(c.name, &error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.error));
    EXPECT_FALSE(world.sceneChangePending());
    frames(2);
    EXPECT_EQ(world.activeScene(), "Nursery");
    EXPECT_EQ(world.find("Nursery"), room);
    EXPECT_EQ(world.find("Half"), nullptr);
  }
  EXPECT_THAT(lines("Half.onCreate"), IsEmpty());
  EXPECT_FALSE(world.sceneExists("Attic"));
  EXPECT_TRUE(world.sceneExists("Hall"));

  // A failing load does not cancel one already pending.
  ASSERT_TRUE(world.loadScene("Hall"));
  EXPECT_FALSE(world.loadScene("Attic"));
  frames(1);
  EXPECT_EQ(world.activeScene(), "Hall");
}

TEST_F(WorldSceneTest, ObjectsMovedByOnCreateAreStillCreated) {
  scenes->scenes["Shuffled"] = [](World& w, SceneId id) {
    // While A's onCreate runs, the roots shrink from A, B, C to B, C. A walk going on at index 1
    // would then meet C and miss B. The check below leaves the order open and asks only for one
    // onCreate each.
    Probe* a = w.createObject("A", id)->addComponent<Probe>();
    w.createObject("B", id)->addComponent<Probe>();
    w.createObject("C", id)->addComponent<Probe>();
    // Moving A out of the roots while they are walked must not skip B.
    a->hooks["onCreate"] = [](Probe& self) { self.object().setParent(self.world().find("C")); };
    return true;
  };
  ASSERT_TRUE(world.loadScene("Shuffled"));
  frames(1);
  EXPECT_THAT(lines(".onCreate"), ::testing::UnorderedElementsAre("A.onCreate", "B.onCreate", "C.onCreate"));
  EXPECT_EQ(world.find("C/A"), world.find("C")->child(0));
}

TEST_F(WorldSceneTest, CallbacksDuringUnloadCannotLeakOrDangle) {
  scenes->scenes["Haunted"] = [](World& w, SceneId id) {
    Probe* a = w.createObject("A", id)->addComponent<Probe>();
    Probe* b = w.createObject("B", id)->addComponent<Probe>();
    // A makes a new object while it goes; B asks for A's destruction while A is still there.
    a->hooks["onDestroy"] = [](Probe& self) { self.world().createObject("Ghost")->addComponent<Probe>(); };
    // Roots are unloaded from last to first, so B goes while A still exists. Its request must not
    // give A a second onDestroy. The Ghost that A then makes has to go in the same frame, or it
    // would outlive its scene.
    b->hooks["onDestroy"] = [](Probe& self) { self.world().destroy(self.world().find("A")); };
    return true;
  };
  loadNow("Haunted");
  ASSERT_TRUE(world.loadScene("Hall"));
  frames(1);
  EXPECT_THAT(lines(".onDestroy"), ElementsAre("B.onDestroy", "A.onDestroy", "Ghost.onDestroy"));
  EXPECT_EQ(world.roots(), std::vector<GameObject*>{world.find("Hall")});
  journal().clear();
  // Two more frames show that no request from the unloading was left over.
  frames(2);
  EXPECT_THAT(lines(".onDestroy"), IsEmpty());
}

}  // namespace
}  // namespace nn::coretest

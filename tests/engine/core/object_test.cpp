/*
 * Builds small trees of objects in a live world, changes them and reads the result back, both from
 * the objects and through world.find(), so that the two views have to agree. The first half covers
 * poses, parenting and activation; the second covers paths, component lookup and layers. Probe
 * components write their callbacks to a journal, and the activation tests compare it whole, so a
 * missing, extra or misplaced callback fails them.
 */
#include "engine/core/object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "engine/core/world.h"

namespace nn::coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

void expectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol) << "x";
  EXPECT_NEAR(got.y, want.y, tol) << "y";
  EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Compares by angle, because q and -q are the same rotation and a comparison by component would
// tell them apart.
void expectSameRotation(Quat got, Quat want) { EXPECT_LT(angleBetween(got, want), 0.01f); }

struct Pose {
  Vec3 position, euler, scale{1, 1, 1};
};

using ObjectTest = CoreWorldTest;

// ---- transform -------------------------------------------------------------------------------

TEST_F(ObjectTest, ParentingKeepsTheWorldPoseUnlessToldNot) {
  struct Case {
    const char* what;
    std::vector<Pose> parents;  // outermost first
  };
  // The parents' scales are uniform on purpose: under an uneven one a turned child would be
  // sheared, which a position, a rotation and three scale factors cannot express.
  const std::vector<Case> cases = {
      {"moved parent", {{{1, 2, 3}, {}, {1, 1, 1}}}},
      {"turned parent", {{{}, {0, 90, 0}, {1, 1, 1}}}},
      {"scaled parent", {{{}, {}, {2, 2, 2}}}},
      {"everything, two levels", {{{5, 0, -2}, {0, 45, 0}, {2, 2, 2}}, {{0, 1, 0}, {30, 0, 10}, {0.5f, 0.5f, 0.5f}}}},
  };
  const Pose child{{4, 5, 6}, {10, 20, 30}, {1, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* parent = nullptr;
    // Each pose becomes a child of the one before it, so `parent` ends as the innermost.
    for (const Pose& p : c.parents) {
      GameObject* o = world.createObject("P", parent);
      o->setLocalPosition(p.position);
      o->setLocalEulerAngles(p.euler);
      o->setLocalScale(p.scale);
      parent = o;
    }
    GameObject* obj = world.createObject("Child");
    obj->setPosition(child.position);
    obj->setEulerAngles(child.euler);
    obj->setLocalScale(child.scale);
    // Taken while the object is still a root; this is the rotation that both the attached and the
    // detached object must show.
    const Quat rotation = obj->rotation();

    obj->setParent(parent);
    EXPECT_EQ(obj->parent(), parent);
    expectNear(obj->position(), child.position);
    expectSameRotation(obj->rotation(), rotation);
    expectNear(obj->lossyScale(), child.scale);
    // The local position has to change for the world one to stay: under the moved parent it
    // becomes {3, 3, 3}, under the scaled one {2, 2.5, 3}.
    EXPECT_NE(obj->localPosition(), child.position);

    // For a root local and world values are the same, so going back must restore the original
    // numbers, without drift from the trip through the parent.
    obj->setParent(nullptr);
    expectNear(obj->localPosition(), child.position);
    expectSameRotation(obj->localRotation(), rotation);
    expectNear(obj->localScale(), child.scale);

    // Without keeping the pose, the local values stay and the world pose follows the parent.
    obj->setParent(parent, false);
    expectNear(obj->localPosition(), child.position);
    // The same local numbers now count in the parent's space: under the scaled parent {4, 5, 6}
    // stands at {8, 10, 12} in the world.
    expectNear(obj->position(), parent->transformPoint(child.position));
  }
}

TEST_F(ObjectTest, ParentingUnderItsOwnDescendantIsRefused) {
  GameObject* a = world.createObject("A");
  GameObject* b = world.createObject("B", a);
  GameObject* c = world.createObject("C", b);
  EXPECT_THROW(a->setParent(c), std::logic_error);
  EXPECT_THROW(a->setParent(a), std::logic_error);
  // A refused call must leave the tree as it was, hence the look at both the parent and the full
  // path.
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(world.find("A/B/C"), c);
}

TEST_F(ObjectTest, ParentingUnderAnInactiveParentDeactivates) {
  GameObject* off = world.createObject("Off");
  off->setActive(false);
  Probe* p = probe("P");
  // Drops what creating P wrote, so that the journal below holds the two moves alone.
  journal().clear();
  p->object().setParent(off);
  EXPECT_FALSE(p->object().activeInHierarchy());
  // The object's own flag is apart from the state it takes from its parents. That is why leaving
  // the inactive parent is enough to enable it again.
  EXPECT_TRUE(p->object().activeSelf());
  p->object().setParent(nullptr);
  EXPECT_TRUE(p->object().activeInHierarchy());
  EXPECT_THAT(journal(), ElementsAre("P.onDisable", "P.onEnable"));
  EXPECT_EQ(world.find("P"), &p->object());
}

TEST_F(ObjectTest, ActivationReachesEveryChildWhenOneMovesAwayOnEnable) {
  GameObject* parent = world.createObject("Parent");
  parent->setActive(false);
  Probe* first = probe("First", parent);
  Probe* second = probe("Second", parent);
  // Runs while the parent is still activating its children. First leaves the child list at that
  // moment, and a walk by index over the live list would step past Second.
  first->hooks["onEnable"] = [](Probe& self) { self.object().setParent(nullptr); };
  parent->setActive(true);
  EXPECT_TRUE(second->object().activeInHierarchy());
  // The journal was not cleared, so it also shows that creation waited for activation:
  // Second.onCreate comes after First.onEnable although both probes were made earlier, under an
  // inactive parent.
  EXPECT_THAT(journal(), ElementsAre("First.onCreate", "First.onEnable", "Second.onCreate", "Second.onEnable"));
  EXPECT_EQ(world.find("First"), &first->object());
}

TEST_F(ObjectTest, DirectionsFollowTheRotation) {
  struct Case {
    Vec3 parentEuler, euler;
    Vec3 forward, right, up;
  };
  // In the last case the pitch first turns forward to {0, -1, 0} and up to {0, 0, 1}; the parent's
  // yaw of 90 then leaves the vertical one alone and takes up on to {1, 0, 0}.
  const std::vector<Case> cases = {
      {{}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{}, {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // positive yaw turns right
      {{}, {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // positive pitch looks down
      {{}, {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  // roll turns about forward
      {{}, {0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {90, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // the parent's turn applies on top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    GameObject* parent = world.createObject("Parent");
    parent->setEulerAngles(c.parentEuler);
    GameObject* o = world.createObject("O", parent);
    o->setLocalEulerAngles(c.euler);
    expectNear(o->forward(), c.forward);
    expectNear(o->right(), c.right);
    expectNear(o->up(), c.up);
  }
}

TEST_F(ObjectTest, TransformPointAndItsInverseMatch) {
  GameObject* parent = world.createObject("Parent");
  parent->setPosition({1, 0, 0});
  parent->setEulerAngles({0, 90, 0});
  parent->setLocalScale({2, 2, 2});
  // Scale, then turn, then move: {0, 0, 1} becomes {0, 0, 2}, the yaw of 90 makes it {2, 0, 0},
  // and the position adds up to {3, 0, 0}.
  expectNear(parent->transformPoint({0, 0, 1}), {3, 0, 0});
  expectNear(parent->inverseTransformPoint({3, 0, 0}), {0, 0, 1});

  GameObject* child = world.createObject("Child", parent);
  child->setLocalPosition({0, 1, 2});
  child->setLocalEulerAngles({30, 60, 90});
  child->setLocalScale({1, 3, 0.5f});
  expectNear(child->position(), parent->transformPoint({0, 1, 2}));
  // Checked in both orders and with an uneven child scale, so a step undone in the wrong order
  // shows up.
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4, 0.5f, 7}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
    expectNear(child->inverseTransformPoint(child->transformPoint(p)), p);
    expectNear(child->transformPoint(child->inverseTransformPoint(p)), p);
  }
  // A flat axis cannot be inverted; it reads as zero instead of infinity.
  child->setLocalScale({1, 0, 1});
  Vec3 flat = child->inverseTransformPoint({5, 5, 5});
  EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y) && std::isfinite(flat.z));
}

TEST_F(ObjectTest, LookAtTurnsForwardTowardsTheTarget) {
  GameObject* o = world.createObject("O");
  o->setPosition({1, 1, 1});
  // Two of the targets lie straight above and straight below the object, where the direction runs
  // along the world's up axis and up gives no help in choosing a roll.
  for (Vec3 target : {Vec3{2, 1, 2}, Vec3{1, 1, -5}, Vec3{1, 9, 1}, Vec3{1, -3, 1}, Vec3{-2, 4, 0}}) {
    SCOPED_TRACE(testing::Message() << target.x << "," << target.y << "," << target.z);
    o->lookAt(target);
    expectNear(o->forward(), normalize(target - o->position()));
  }
  o->lookAt({2, 1, 2});
  // From {1, 1, 1} the direction is {1, 0, 1}, halfway between forward and right.
  EXPECT_NEAR(o->eulerAngles().y, 45, 1e-3);
  Quat before = o->rotation();
  o->lookAt(o->position());  // no direction: stays
  expectSameRotation(o->rotation(), before);
}

// ---- hierarchy and components ----------------------------------------------------------------

TEST_F(ObjectTest, PathsAndChildSearch) {
  GameObject* house = world.createObject("House");
  GameObject* hall = world.createObject("Hall", house);
  GameObject* lamp = world.createObject("Lamp", hall);
  EXPECT_EQ(lamp->path(), "House/Hall/Lamp");
  EXPECT_EQ(house->findChild("Hall/Lamp"), lamp);
  // A path is followed from the direct children; Lamp is a grandchild, and its bare name is not
  // searched for deeper down.
  EXPECT_EQ(house->findChild("Lamp"), nullptr);
  EXPECT_TRUE(lamp->isDescendantOf(*house));
  // An object counts as its own descendant.
  EXPECT_TRUE(lamp->isDescendantOf(*lamp));
  EXPECT_FALSE(house->isDescendantOf(*lamp));
  EXPECT_EQ(lamp->scene(), house->scene());

  // The whole subtree is marked at once and can still be asked about it, while findChild() already
  // passes over the marked Hall.
  world.destroy(hall);
  EXPECT_TRUE(lamp->pendingDestroy());
  EXPECT_FALSE(house->pendingDestroy());
  EXPECT_EQ(house->findChild("Hall"), nullptr);
}

TEST_F(ObjectTest, ComponentLookupsMatchBaseTypesAndSkipInactiveObjectsUnlessAsked) {
  GameObject* root = world.createObject("Root");
  auto* quiet = root->addComponent<Quiet>();
  // Off is created before On, so a search that includes inactive objects meets its SubProbe first;
  // the expected results below depend on this order.
  GameObject* off = world.createObject("Off", root);
  off->setActive(false);
  auto* offSub = off->addComponent<SubProbe>();
  GameObject* on = world.createObject("On", root);
  auto* onProbe = on->addComponent<Probe>();
  GameObject* leaf = world.createObject("Leaf", on);

  EXPECT_EQ(root->getComponent<Probe>(), nullptr);
  // Asked directly, an inactive object still answers. Skipping applies to the searches through
  // children.
  EXPECT_EQ(off->getComponent<Probe>(), offSub);
  EXPECT_EQ(off->getComponent(World::typeOf<Probe>()), offSub);
  EXPECT_EQ(root->getComponent<Component>(), quiet);
  EXPECT_EQ(root->getComponentInChildren<Probe>(), onProbe);
  EXPECT_EQ(root->getComponentInChildren<Probe>(true), offSub);
  EXPECT_EQ(root->getComponentsInChildren<Probe>(), std::vector<Probe*>{onProbe});
  EXPECT_EQ(root->getComponentsInChildren<Probe>(true), (std::vector<Probe*>{offSub, onProbe}));
  EXPECT_EQ(leaf->getComponentInParent<Probe>(), onProbe);
  // The search climbs past On, which has no Quiet, up to the root.
  EXPECT_EQ(leaf->getComponentInParent<Quiet>(), quiet);
  EXPECT_EQ(on->getComponents<Component>(), std::vector<Component*>{onProbe});
}

// An interface that sits behind Component in its object, so the cast moves the pointer.
class Marker {
 public:
  virtual ~Marker() = default;
  int mark = 7;
};
class Marked : public Component, public Marker {};

TEST_F(ObjectTest, LookupsByAnInterfaceFindItWhereverItSitsAgainAndAgain) {
  // Only Component is named as a base here, so finding a Marked by Marker has to work without the
  // registry being told of that interface.
  typeRegistry().add<Marked, Component>("CoreTestMarked");
  GameObject* a = world.createObject("A");
  a->addComponent<Quiet>();
  auto* markedA = a->addComponent<Marked>();
  GameObject* b = world.createObject("B");
  auto* probeB = b->addComponent<Probe>();
  auto* markedB = b->addComponent<Marked>();
  GameObject* plain = world.createObject("Plain");
  plain->addComponent<SubProbe>();
  // The second round asks the same questions of the same types, answered from what the first learnt.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(a->getComponent<Marker>(), static_cast<Marker*>(markedA));
    // Reads through the pointer: a Component address handed out as a Marker without the shift
    // would give something other than 7.
    EXPECT_EQ(a->getComponent<Marker>()->mark, 7);
    EXPECT_EQ(b->getComponent<Marker>(), static_cast<Marker*>(markedB));
    // A miss has to be remembered as correctly as a hit, so the second round repeats it too.
    EXPECT_EQ(plain->getComponent<Marker>(), nullptr);
    EXPECT_EQ(b->getComponent<Probe>(), probeB);
    EXPECT_EQ(a->getComponent<Probe>(), nullptr);
    EXPECT_EQ(plain->getComponent<Probe>(), plain->getComponent<SubProbe>());
    EXPECT_EQ(b->getComponents<Component>(), (std::vector<Component*>{probeB, markedB}));
    EXPECT_EQ(b->getComponents<Marker>(), std::vector<Marker*>{markedB});
  }
}

TEST_F(ObjectTest, ComponentsOfAbstractOrUnregisteredTypesAreRefused) {
  struct Unregistered : Component {};
  GameObject* o = world.createObject("O");
  // Caught by hand, not with EXPECT_THROW, because the message must name the type; ADD_FAILURE
  // covers the case where nothing is thrown.
  try {
    o->addComponent(World::typeOf<Component>());
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("Component"));
  }
  EXPECT_THROW(o->addComponent<Unregistered>(), std::logic_error);
  // Neither refusal may leave a half-added component behind.
  EXPECT_EQ(o->componentCount(), 0u);
}

TEST_F(ObjectTest, LayerStaysWithinItsRange) {
  GameObject* o = world.createObject("O");
  // Ends on 5, away from both limits: had the bad values below been clamped, the layer would read
  // 31 or 0, not 5.
  for (int layer : {0, 31, 5}) {
    o->setLayer(layer);
    EXPECT_EQ(o->layer(), layer);
  }
  o->setLayer(32);
  o->setLayer(-1);
  EXPECT_EQ(o->layer(), 5);
}

}  // namespace
}  // namespace nn::coretest

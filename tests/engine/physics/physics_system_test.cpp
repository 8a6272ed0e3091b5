// The physics component layer as game code meets it: colliders and bodies on
// scene objects, contact callbacks, ray casts naming objects.
#include "engine/physics/physics_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/engine_world.h"

namespace {

using nn::Vec3;

// Records the contact callbacks its object receives.
class ContactLog : public nn::Component, public nn::ContactListener {
 public:
  // Callbacks append here in the order they arrive and nothing clears the list between frames, so
  // comparing the whole vector also catches a repeated or unexpected callback.
  std::vector<std::string> seen;

 protected:
  void onCollisionStart(const nn::Collision& c) override { seen.push_back("collision:" + c.other->name()); }
  void onTriggerEnter(nn::Collider& o) override { seen.push_back("enter:" + o.object().name()); }
  void onTriggerStay(nn::Collider& o) override { seen.push_back("stay:" + o.object().name()); }
  void onTriggerExit(nn::Collider& o) override { seen.push_back("exit:" + o.object().name()); }
};

class PhysicsSystemTest : public ::testing::Test {
 protected:
  // Runs before each test and again for each case of MovesScalesAndFieldChangesReachTheWorld, so
  // the two registrations are repeated while the world is replaced by a fresh one.
  void SetUp() override {
    nn::registerEngineTypes();
    nn::typeRegistry().add<ContactLog, nn::Component>("TestContactLog");
    nn::WorldDef def;
    def.logToStderr = false;
    world = std::make_unique<nn::EngineWorld>(def);
  }
  // The size holds full edge lengths, and the position is in world space even under a parent: Item
  // placed at z = 5.5 below a hand at z = 4 ends up with a local offset of 1.5. A parent therefore
  // has to be in place before its child is made.
  nn::GameObject* box(const std::string& name, Vec3 at, Vec3 size, nn::GameObject* parent = nullptr) {
    nn::GameObject* o = world->createObject(name, parent);
    o->setPosition(at);
    o->addComponent<nn::BoxCollider>()->size = size;
    return o;
  }
  // One frame advances 0.02 s, so 50 frames make a second. Tests that carry an object call
  // frames(1) after each move, which gives the physics one small motion per frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1.0 / 50);
  }
  std::unique_ptr<nn::World> world;
};

TEST_F(PhysicsSystemTest, DynamicBodyFallsAndRestsOnTheFloor) {
  // The slab is 1 thick and centred at -0.5, which puts its top at y = 0; a unit crate at rest
  // then has its centre at 0.5.
  box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  nn::GameObject* crate = box("Crate", {0, 3, 0}, {1, 1, 1});
  crate->addComponent<nn::RigidBody>();
  frames(150);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  // Asleep, it leaves its object untouched; a move by hand wakes it.
  frames(100);
  // By now 5 s have passed, long enough for the crate to fall asleep. If the sync wrote the pose
  // back on each frame, the stamp would change even though the crate stays put.
  const std::uint64_t stamp = crate->transformStamp();
  frames(10);
  EXPECT_EQ(crate->transformStamp(), stamp);
  crate->setPosition({0, 2, 0});
  frames(60);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsSystemTest, CarriedKinematicBodyBumpingAStaticOneIsReported) {
  nn::GameObject* wall = box("Wall", {3, 1, 0}, {0.2f, 2, 2});
  auto* wallLog = wall->addComponent<ContactLog>();
  nn::GameObject* held = box("Held", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = held->addComponent<nn::RigidBody>();
  rb->isKinematic = true;
  auto* heldLog = held->addComponent<ContactLog>();
  for (int i = 0; i < 40; ++i) {
    // Held has a half width of 0.25 and the wall starts at x = 2.9, so they overlap from i = 27 (x
    // = 2.7) to i = 33 (x = 3.3). Held then leaves on the far side, since nothing stops a
    // kinematic body.
    held->setPosition({0.1f * static_cast<float>(i), 1, 0});
    frames(1);
  }
  // Exactly one entry is expected although the overlap lasts several frames: a collision is
  // reported when it starts and not repeated while it lasts.
  EXPECT_EQ(heldLog->seen, std::vector<std::string>{"collision:Wall"});
  EXPECT_EQ(wallLog->seen, std::vector<std::string>{"collision:Held"});
}

TEST_F(PhysicsSystemTest, TriggerEnterStayExitReachBothSides) {
  nn::GameObject* zone = box("Zone", {2, 1, 0}, {1, 2, 1});
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->addComponent<ContactLog>();
  nn::GameObject* walker = box("Walker", {0, 1, 0}, {0.4f, 0.4f, 0.4f});
  walker->addComponent<nn::RigidBody>()->isKinematic = true;
  auto* walkerLog = walker->addComponent<ContactLog>();
  for (int i = 0; i <= 40; ++i) {
    // The zone spans x = 1.5 to 2.5 and the walker is 0.4 wide, so they overlap while x lies
    // between 1.3 and 2.7. The walk ends at 4, well clear, which leaves room for the exit.
    walker->setPosition({0.1f * static_cast<float>(i), 1, 0});
    frames(1);
  }
  // Three entries are the least that can hold an enter, a stay and an exit. The exact number of
  // stays is left open because x = 1.3 and x = 2.7 are borderline touches that depend on rounding.
  ASSERT_GE(zoneLog->seen.size(), 3u);
  EXPECT_EQ(zoneLog->seen.front(), "enter:Walker");
  EXPECT_EQ(zoneLog->seen.back(), "exit:Walker");
  // The bound i + 1 < size leaves out the last entry as the start at 1 leaves out the first, so
  // everything between enter and exit must be a stay.
  for (size_t i = 1; i + 1 < zoneLog->seen.size(); ++i) EXPECT_EQ(zoneLog->seen[i], "stay:Walker");
  ASSERT_FALSE(walkerLog->seen.empty());
  EXPECT_EQ(walkerLog->seen.front(), "enter:Zone");
  EXPECT_EQ(walkerLog->seen.back(), "exit:Zone");
}

// A body made of child colliders: what touches a child reaches the body's object too.
TEST_F(PhysicsSystemTest, ContactsOnAChildColliderReachItsBodysObject) {
  box("Wall", {3, 1, 0}, {0.2f, 2, 2});
  nn::GameObject* zone = box("Zone", {-3, 1, 0}, {0.2f, 2, 2});
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  nn::GameObject* cart = world->createObject("Cart");
  cart->setPosition({0, 1, 0});
  // The cart has a body but no collider of its own; its shapes come from the two children below
  // it. Each callback in cartLog has therefore been passed up from a child.
  cart->addComponent<nn::RigidBody>()->isKinematic = true;
  auto* cartLog = cart->addComponent<ContactLog>();
  nn::GameObject* front = box("Front", {0.5f, 1, 0}, {0.4f, 0.4f, 0.4f}, cart);
  auto* frontLog = front->addComponent<ContactLog>();
  box("Back", {-0.5f, 1, 0}, {0.4f, 0.4f, 0.4f}, cart);
  for (int i = 0; i < 30; ++i) {
    // Front's leading face is 0.7 ahead of the cart and meets the wall at cart x = 2.2. Back's
    // leading face is at cart x - 0.3, so it gets no further than 2.6 and adds no second collision
    // to the cart's log.
    cart->setPosition({0.1f * static_cast<float>(i), 1, 0});
    frames(1);
  }
  EXPECT_EQ(frontLog->seen, std::vector<std::string>{"collision:Wall"});
  EXPECT_EQ(cartLog->seen, std::vector<std::string>{"collision:Wall"});
  for (int i = 0; i < 40; ++i) {
    // The first pass takes the cart from 2.9 back to 0 in a single frame, which carries Front
    // across the wall again. That is why the exact comparisons come before this loop and the check
    // after it only looks for one entry. Back reaches the zone's near face at cart x = -2.2.
    cart->setPosition({-0.1f * static_cast<float>(i), 1, 0});
    frames(1);
  }
  EXPECT_THAT(cartLog->seen, testing::Contains("enter:Zone")) << "the back child entered the zone";
}

// Two trigger volumes overlapping never report each other, even when one of them moves.
TEST_F(PhysicsSystemTest, OverlappingTriggersDoNotReportEachOther) {
  nn::GameObject* zone = box("Zone", {2, 1, 0}, {1, 2, 1});
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->addComponent<ContactLog>();
  nn::GameObject* sensor = box("Sensor", {0, 1, 0}, {0.4f, 0.4f, 0.4f});
  sensor->getComponent<nn::BoxCollider>()->isTrigger = true;
  sensor->addComponent<nn::RigidBody>()->isKinematic = true;
  auto* sensorLog = sensor->addComponent<ContactLog>();
  for (int i = 0; i <= 40; ++i) {
    // The sensor takes the same path as the walker in TriggerEnterStayExitReachBothSides, so the
    // volumes do overlap for many frames and the empty logs are not down to a miss.
    sensor->setPosition({0.1f * static_cast<float>(i), 1, 0});
    frames(1);
  }
  EXPECT_EQ(zoneLog->seen, std::vector<std::string>{});
  EXPECT_EQ(sensorLog->seen, std::vector<std::string>{});
}

TEST_F(PhysicsSystemTest, DeactivatedTriggerReceivesNothing) {
  nn::GameObject* zone = box("Zone", {1, 1, 0}, {1, 2, 1});
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->addComponent<ContactLog>();
  // The zone spans x = 0.5 to 1.5 and the walker goes from 0 to 2, right through it; only the
  // inactive state keeps the log empty.
  zone->setActive(false);
  nn::GameObject* walker = box("Walker", {0, 1, 0}, {0.4f, 0.4f, 0.4f});
  walker->addComponent<nn::RigidBody>()->isKinematic = true;
  for (int i = 0; i <= 20; ++i) {
    walker->setPosition({0.1f * static_cast<float>(i), 1, 0});
    frames(1);
  }
  EXPECT_TRUE(zoneLog->seen.empty());
}

TEST_F(PhysicsSystemTest, RayCastsHonourLayersTriggersAndReportTheBodyObject) {
  nn::GameObject* blocker = box("Blocker", {0, 1, 2}, {1, 1, 0.2f});
  blocker->setLayer(3);
  nn::GameObject* zone = box("Zone", {0, 1, 3}, {1, 1, 0.2f});
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  nn::GameObject* baby = world->createObject("Baby");
  baby->setPosition({0, 1, 5});
  baby->addComponent<nn::RigidBody>()->isKinematic = true;
  box("Head", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, baby);
  // The new colliders need a step to reach the physics world before the first ray is cast.
  frames(1);

  // Along the ray the front faces lie at 1.9 (Blocker), 2.9 (Zone) and 4.75 (Head).
  auto all = world->physics().raycast({0, 1, 0}, {0, 0, 1}, 15);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->object, blocker);
  EXPECT_NEAR(all->distance, 1.9f, 0.01f);

  // With layer 3 masked out the zone is next in line, but triggers are skipped unless the last
  // argument asks for them, so the ray goes on to Head.
  auto skipLayer3 = world->physics().raycast({0, 1, 0}, {0, 0, 1}, 15, nn::kAllLayers & ~nn::layerBit(3));
  ASSERT_TRUE(skipLayer3);
  EXPECT_EQ(skipLayer3->object, baby) << "a child collider reports its body's object";
  EXPECT_EQ(skipLayer3->colliderObject->name(), "Head");

  auto withTriggers = world->physics().raycast({0, 1, 0}, {0, 0, 1}, 15, nn::kAllLayers & ~nn::layerBit(3), true);
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(withTriggers->object, zone);

  EXPECT_FALSE(world->physics().raycast({0, 1, 0}, {0, 0, 1}, 1.5f)) << "range is honoured";
}

TEST_F(PhysicsSystemTest, ReparentedBodyAndVelocityChangeIgnoringMass) {
  box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  nn::GameObject* light = box("Light", {0, 0.5f, 0}, {1, 1, 1});
  light->addComponent<nn::RigidBody>()->mass = 1;
  nn::GameObject* heavy = box("Heavy", {5, 0.5f, 0}, {1, 1, 1});
  heavy->addComponent<nn::RigidBody>()->mass = 50;
  frames(5);
  // The velocities are read back before another frame runs, so friction and gravity have had no
  // chance to alter them and both bodies must show the full 3.
  light->getComponent<nn::RigidBody>()->addVelocityChange({0, 0, 3});
  heavy->getComponent<nn::RigidBody>()->addVelocityChange({0, 0, 3});
  EXPECT_NEAR(light->getComponent<nn::RigidBody>()->velocity().z, 3, 1e-3);
  EXPECT_NEAR(heavy->getComponent<nn::RigidBody>()->velocity().z, 3, 1e-3);

  // Parent a body's collider under a moving kinematic hand: the ray finds it at the hand.
  nn::GameObject* hand = world->createObject("Hand");
  hand->addComponent<nn::RigidBody>()->isKinematic = true;
  hand->setPosition({0, 5, 10});
  nn::GameObject* item = box("Item", {20, 0.5f, 20}, {0.3f, 0.3f, 0.3f});
  frames(1);
  // Item had a frame as a static collider of its own at (20, 0.5, 20). Reparenting has to move
  // that collider over to the hand's body, and the zero local position puts it at the hand's
  // origin.
  item->setParent(hand, false);
  item->setLocalPosition({});
  frames(1);
  auto hit = world->physics().raycast({0, 5, 8}, {0, 0, 1}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, hand);
  EXPECT_EQ(hit->colliderObject, item);
}

TEST_F(PhysicsSystemTest, MovesScalesAndFieldChangesReachTheWorld) {
  // Each case puts a unit box whose front face is 5 units down the ray, either as a static wall
  // in a room or as a child collider of a kinematic hand, changes something, and expects the ray to
  // hit at the new place. Owner moves and a child's own offset take different paths in the sync.
  // Moves show in the next query; collider fields are read at the next step.
  struct Case {
    const char* what;
    bool onHand;
    std::function<void(nn::World&)> change;
    // The distance along the ray from z = 0 to the box's front face once the change has taken
    // effect.
    float distance;
  };
  const std::vector<Case> cases = {
      {"a static collider moved", false,
       [](nn::World& w) {
         w.find("Room/Wall")->setPosition({0, 1, 8});
       },
       7.5f},
      {"a static collider's parent moved", false,
       [](nn::World& w) {
         // Room stands at the origin, so the wall's centre goes from 5.5 to 7.5 and its face to 7.
         w.find("Room")->setPosition({0, 0, 2});
       },
       7},
      {"a static collider resized", false,
       [](nn::World& w) {
         // The box grows about its centre: 5.5 - 1.5 = 4.
         w.find("Room/Wall")->getComponent<nn::BoxCollider>()->size = {1, 1, 3};
       },
       4},
      {"a static collider's centre moved", false,
       [](nn::World& w) {
         w.find("Room/Wall")->getComponent<nn::BoxCollider>()->center = {0, 0, -1};
       },
       4},
      {"a static collider scaled", false,
       [](nn::World& w) {
         // Scale multiplies the collider's size: half of 5 is 2.5, and 5.5 - 2.5 = 3.
         w.find("Room/Wall")->setLocalScale({1, 1, 5});
       },
       3},
      {"a kinematic body moved with its child collider", true,
       [](nn::World& w) {
         w.find("Hand")->setPosition({0, 1, 2});
       },
       3},
      {"a child collider moved within its body", true,
       [](nn::World& w) {
         // Item's local z was 1.5 below the hand at 4; at 2 its centre is 6 and its face 5.5.
         w.find("Hand/Item")->setLocalPosition({0, 0, 2});
       },
       5.5f},
      {"a kinematic body scaled, its child collider with it", true,
       [](nn::World& w) {
         // Scaling the hand stretches the child's offset as well as its size: the centre goes to 4
         // + 1.5 * 2 = 7, the half size to 1, and the face to 6.
         w.find("Hand")->setLocalScale({2, 2, 2});
       },
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.onHand) {
      nn::GameObject* hand = world->createObject("Hand");
      hand->setPosition({0, 1, 4});
      hand->addComponent<nn::RigidBody>()->isKinematic = true;
      box("Item", {0, 1, 5.5f}, {1, 1, 1}, hand);
    } else {
      box("Wall", {0, 1, 5.5f}, {1, 1, 1}, world->createObject("Room"));
    }
    frames(2);
    auto before = world->physics().raycast({0, 1, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(before);
    EXPECT_NEAR(before->distance, 5, 1e-3f);
    // Taken after the frames and just before the change, so that a difference can only come from
    // the change itself.
    const std::uint64_t epoch = nn::GameObject::transformEpoch();
    c.change(*world);
    // A transform change must show in a query with no step in between. A change that leaves the
    // epoch alone, as one to a collider field, is checked only after the steps below.
    if (nn::GameObject::transformEpoch() != epoch) {
      auto queried = world->physics().raycast({0, 1, 0}, {0, 0, 1}, 20);
      ASSERT_TRUE(queried);
      EXPECT_NEAR(queried->distance, c.distance, 1e-3f) << "a query right after the move";
    }
    frames(2);
    auto stepped = world->physics().raycast({0, 1, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(stepped);
    EXPECT_NEAR(stepped->distance, c.distance, 1e-3f) << "after steps";
  }
}

}  // namespace

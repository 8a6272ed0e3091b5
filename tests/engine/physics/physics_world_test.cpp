/*
 * Drives PhysicsWorld directly, without scene objects or components. Small builders assemble shape
 * and body definitions; a test creates bodies from them, poses the kinematic ones, calls step and
 * then reads poses, velocities and events. The event list describes the latest step only, so tests
 * that follow a contact read it after each step, and the walking tests turn it into a string with
 * one letter per step. Ray casts, sweeps and overlaps are checked against distances worked out
 * from the geometry. The last groups cover stale handles, rejected input and repeatable results.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace nn::physics {
namespace {

// Sixty steps make one second, so 0.1 m per step is 6 m/s.
constexpr float kDt = 1.0f / 60.0f;

// Takes half extents, unlike the component layer's BoxCollider, whose size is the full edge. The
// id is what events and query hits return as the collider id, and the centre is an offset from the
// body origin.
ShapeDef box(Vec3 half, uint64_t id = 0, Vec3 center = {}, bool trigger = false) {
  ShapeDef s;
  s.kind = ShapeKind::Box;
  s.halfExtents = half;
  s.center = center;
  s.userId = id;
  s.trigger = trigger;
  return s;
}

ShapeDef sphere(float radius, uint64_t id = 0) {
  ShapeDef s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  s.userId = id;
  return s;
}

// Height is the total, caps included. With radius 0.3 and height 1.8 the cap centres sit 0.6 above
// and below the middle and the ends at 0.9.
ShapeDef capsule(float radius, float height, uint64_t id = 0) {
  ShapeDef s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.userId = id;
  return s;
}

// The userId comes back as bodyA or bodyB in events and as bodyId in ray hits. It is separate from
// the BodyId handle that createBody returns, and static bodies here mostly keep 0.
BodyDef body(BodyKind kind, Vec3 position, std::vector<ShapeDef> shapes, uint64_t userId = 0, int layer = 0) {
  BodyDef d;
  d.kind = kind;
  d.position = position;
  d.shapes = std::move(shapes);
  d.userId = userId;
  d.layer = layer;
  return d;
}

// A 40 x 1 x 40 slab whose top face is y = 0.
BodyId addFloor(PhysicsWorld& w, uint64_t colliderId = 1, int layer = 0) {
  return w.createBody(body(BodyKind::Static, {0, -0.5f, 0}, {box({20, 0.5f, 20}, colliderId)}, 0, layer));
}

// This is the body's origin, not its centre of mass; the two differ when a shape is offset, as in
// OffsetShapeRotatesAboutItsCentreOfMass.
Vec3 positionOf(const PhysicsWorld& w, BodyId id) {
  Vec3 p;
  Quat q;
  w.pose(id, p, q);
  return p;
}

int countKind(const std::vector<ContactEvent>& events, ContactKind kind) {
  int n = 0;
  for (const ContactEvent& e : events) n += e.kind == kind;
  return n;
}

// --- bodies -------------------------------------------------------------

TEST(PhysicsWorldBodies, DynamicShapesFallAndRestOnFloor) {
  struct Case {
    const char* name;
    ShapeDef shape;
    // The height of the centre above the lowest point: half the box, the sphere's radius, or half
    // the capsule's total height.
    float restY;
  };
  const Case cases[] = {
      {"box", box({0.5f, 0.5f, 0.5f}, 50), 0.5f},
      {"sphere", sphere(0.4f, 50), 0.4f},
      {"capsule", capsule(0.3f, 1.8f, 50), 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    addFloor(w, 1);
    BodyDef d = body(BodyKind::Dynamic, {0, 3, 0}, {c.shape}, 5);
    // Lying on its side, the capsule would rest with its centre at 0.3 instead of 0.9.
    d.lockRotation = c.shape.kind == ShapeKind::Capsule;  // a standing character
    const BodyId id = w.createBody(d);
    int starts = 0;
    for (int i = 0; i < 300; ++i) {
      w.step(kDt);
      // The list is read after each step because the next step replaces it. Anything other than a
      // start fails at once, as a solid pair has no stay or end event.
      for (const ContactEvent& e : w.events()) {
        ASSERT_EQ(e.kind, ContactKind::CollisionStart);
        ++starts;
        // The sums check both ids without fixing which side is A: colliders 1 + 50 and bodies 0 +
        // 5.
        EXPECT_EQ(e.colliderA + e.colliderB, 51u);
        EXPECT_EQ(e.bodyA + e.bodyB, 5u);
      }
    }
    EXPECT_EQ(starts, 1) << "a resting body must not flicker in and out of contact";
    EXPECT_NEAR(positionOf(w, id).y, c.restY, 0.02f);
    EXPECT_NEAR(positionOf(w, id).x, 0, 0.01f);
    EXPECT_LT(length(w.velocity(id)), 0.05f);
    EXPECT_TRUE(w.sleeping(id));
  }
}

TEST(PhysicsWorldBodies, VelocityChangeIgnoresMassAndGravityCanBeOff) {
  PhysicsWorld w;
  BodyDef light = body(BodyKind::Dynamic, {0, 0, 0}, {box({0.5f, 0.5f, 0.5f})}, 1);
  light.mass = 1;
  light.gravity = false;
  // Heavy is a copy, so it also starts with gravity off and differs from light only in mass and
  // position.
  BodyDef heavy = light;
  heavy.mass = 80;
  heavy.position = {0, 0, 5};
  const BodyId a = w.createBody(light), b = w.createBody(heavy);
  w.addVelocityChange(a, {2, 0, 0});
  w.addVelocityChange(b, {2, 0, 0});
  EXPECT_EQ(w.velocity(a), (Vec3{2, 0, 0}));
  EXPECT_EQ(w.velocity(b), (Vec3{2, 0, 0}));
  // Half a second at 2 m/s covers 1 m; any mass-dependent or damped motion would miss the tight
  // tolerance.
  for (int i = 0; i < 30; ++i) w.step(kDt);
  EXPECT_NEAR(positionOf(w, a).x, 1, 1e-4f);
  EXPECT_NEAR(positionOf(w, b).x, 1, 1e-4f);
  EXPECT_NEAR(positionOf(w, a).y, 0, 1e-6f);

  w.setGravityEnabled(a, true);
  w.setGravityEnabled(b, true);
  w.setMass(b, 10);  // gravity must follow the new mass
  // One long step of 0.5 s gives both bodies -4.905 m/s. If b kept a gravity force worked out for
  // 80 kg after its mass dropped to 10, it would fall eight times as fast.
  w.step(0.5f);
  EXPECT_NEAR(w.velocity(a).y, -9.81f * 0.5f, 1e-3f);
  EXPECT_NEAR(w.velocity(b).y, -9.81f * 0.5f, 1e-3f);
}

TEST(PhysicsWorldBodies, OffsetShapeRotatesAboutItsCentreOfMass) {
  PhysicsWorld w;
  addFloor(w);
  // The box sits 1 m to the side of its body origin.
  BodyDef d = body(BodyKind::Dynamic, {0, 3, 0}, {box({0.5f, 0.5f, 0.5f}, 0, {1, 0, 0})}, 5);
  const BodyId id = w.createBody(d);
  for (int i = 0; i < 180; ++i) w.step(kDt);
  Vec3 p;
  Quat q;
  w.pose(id, p, q);
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  // Turning the local up axis by the final rotation gives a y of 1 only if the box is still level;
  // a tilt of one degree already drops it to about 0.99985.
  EXPECT_GT((q * Vec3{0, 1, 0}).y, 0.9999f) << "lands flat instead of tipping about its origin";

  // Half a turn about the vertical swings the origin round the box, which stays put.
  w.setAngularVelocity(id, {0, kPi, 0});
  w.setGravityEnabled(id, false);
  w.teleport(id, {0, 3, 0}, Quat{});
  for (int i = 0; i < 60; ++i) w.step(kDt);
  w.pose(id, p, q);
  // Maps the shape's local centre into the world. The centre of mass stays at x = 1 while the
  // origin swings from 1 m on its left to 1 m on its right, that is from x = 0 to x = 2.
  const Vec3 boxCentre = p + q * Vec3{1, 0, 0};
  EXPECT_NEAR(boxCentre.x, 1, 0.02f);
  EXPECT_NEAR(boxCentre.z, 0, 0.02f);
  EXPECT_NEAR(p.x, 2, 0.02f);
}

TEST(PhysicsWorldBodies, KinematicTurnedDynamicSettlesWithoutExploding) {
  PhysicsWorld w;
  addFloor(w);
  BodyDef d = body(BodyKind::Kinematic, {0, 5, 0}, {box({0.5f, 0.5f, 0.5f})}, 5);
  // The mass has no effect while the body is kinematic and matters once setKind makes it dynamic.
  d.mass = 3;
  const BodyId id = w.createBody(d);
  w.step(kDt);
  w.setPose(id, {0, 0.45f, 0}, Quat::euler({0, 30, 0}));  // a fast move ending 5 cm inside the floor
  w.step(kDt);
  // The pose moved from y = 5 to 0.45 within one step, so the velocity is -4.55 * 60 = -273 m/s.
  EXPECT_NEAR(w.velocity(id).y, -4.55f / kDt, 1.0f) << "kinematic velocity follows its motion";
  EXPECT_NEAR(positionOf(w, id).y, 0.45f, 1e-5f) << "the floor never pushes a kinematic body";

  w.setKind(id, BodyKind::Dynamic);
  EXPECT_EQ(w.kind(id), BodyKind::Dynamic);
  // The switch has to drop that -273 m/s; carried into the dynamic body, it would drive the box
  // through the floor.
  EXPECT_EQ(w.velocity(id), Vec3{});
  float fastest = 0;
  for (int i = 0; i < 120; ++i) {
    w.step(kDt);
    // Keeps the peak speed over the whole settling, since the final pose alone would not reveal a
    // box that was thrown up out of its 5 cm overlap and came down again.
    fastest = std::max(fastest, length(w.velocity(id)));
  }
  EXPECT_LT(fastest, 1.0f);
  EXPECT_NEAR(positionOf(w, id).y, 0.5f, 0.02f);

  w.setKind(id, BodyKind::Kinematic);
  w.setPose(id, {0, 2, 0}, Quat{});
  w.step(kDt);
  EXPECT_NEAR(positionOf(w, id).y, 2, 1e-5f) << "back to kinematic: no gravity";
}

TEST(PhysicsWorldBodies, KinematicPushesDynamicAndIsNotPushed) {
  PhysicsWorld w;
  addFloor(w);
  const BodyId crate = w.createBody(body(BodyKind::Dynamic, {0, 0.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 5));
  const BodyId pusher = w.createBody(body(BodyKind::Kinematic, {-2, 0.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 6));
  for (int i = 0; i < 120; ++i) w.step(kDt);  // the crate falls asleep
  for (int i = 1; i <= 60; ++i) {
    // The pusher moves at 3 m/s and touches the crate at i = 20 (x = -1). It has to wake the
    // sleeping crate before it can push it.
    w.setPose(pusher, {-2 + 0.05f * static_cast<float>(i), 0.5f, 0}, Quat{});
    w.step(kDt);
  }
  EXPECT_NEAR(positionOf(w, pusher).x, 1, 1e-5f);
  // The pusher ends at x = 1 with its face at 1.5, so a crate that was not passed through has its
  // centre at about 2 or beyond; 1.9 leaves room for slight overlap.
  EXPECT_GT(positionOf(w, crate).x, 1.9f) << "pushed ahead of the kinematic box";
}

TEST(PhysicsWorldBodies, RemovingOrMovingSupportWakesSleepers) {
  PhysicsWorld w;
  addFloor(w);
  const BodyId left = w.createBody(body(BodyKind::Static, {-2, 1, 0}, {box({0.5f, 1, 0.5f})}));
  const BodyId right = w.createBody(body(BodyKind::Static, {2, 1, 0}, {box({0.5f, 1, 0.5f})}));
  const BodyId a = w.createBody(body(BodyKind::Dynamic, {-2, 2.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 5));
  const BodyId b = w.createBody(body(BodyKind::Dynamic, {2, 2.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 6));
  for (int i = 0; i < 200; ++i) w.step(kDt);
  // Sleep is a precondition here: were the boxes still awake, they would fall without needing to
  // be woken and the test would show nothing.
  ASSERT_TRUE(w.sleeping(a));
  ASSERT_TRUE(w.sleeping(b));
  // One support disappears and the other slides 5 m away along z. Both tops were at y = 2, so each
  // box drops from 2.5 to 0.5 on the floor, which takes about 0.64 s of the 1.5 s allowed.
  w.destroyBody(left);
  w.setPose(right, {2, 1, 5}, Quat{});
  for (int i = 0; i < 90; ++i) w.step(kDt);
  EXPECT_NEAR(positionOf(w, a).y, 0.5f, 0.02f);
  EXPECT_NEAR(positionOf(w, b).y, 0.5f, 0.02f);
}

// --- contacts -----------------------------------------------------------

TEST(PhysicsWorldContacts, KinematicIntoStaticOrKinematicStartsOncePerTouch) {
  for (BodyKind other : {BodyKind::Static, BodyKind::Kinematic}) {
    SCOPED_TRACE(static_cast<int>(other));
    PhysicsWorld w;
    w.createBody(body(other, {0, 0, 0}, {box({0.5f, 0.5f, 0.5f}, 10)}, other == BodyKind::Static ? 0 : 4));
    const BodyId k = w.createBody(body(BodyKind::Kinematic, {-2, 0, 0}, {box({0.5f, 0.5f, 0.5f}, 50)}, 5));
    // -1 is face to face: touching counts, penetration is not needed.
    const float path[] = {-2, -1, -0.97f, -0.96f, -2, -1.5f, -0.98f};
    // The touch at -1 starts the contact, and the deeper poses at -0.97 and -0.96 belong to the
    // same touch. Backing off to -2 and -1.5 ends it silently, so -0.98 counts as a new start.
    const int expectedStarts[] = {0, 1, 0, 0, 0, 0, 1};
    for (size_t i = 0; i < std::size(path); ++i) {
      SCOPED_TRACE(i);
      w.setPose(k, {path[i], 0, 0}, Quat{});
      w.step(kDt);
      ASSERT_EQ(static_cast<int>(w.events().size()), expectedStarts[i]);
      if (expectedStarts[i] == 0) continue;
      const ContactEvent& e = w.events()[0];
      EXPECT_EQ(e.kind, ContactKind::CollisionStart);
      // The moving box was created second, so it is B.
      EXPECT_EQ(e.colliderA, 10u);
      EXPECT_EQ(e.bodyA, other == BodyKind::Static ? 0u : 4u);
      EXPECT_EQ(e.colliderB, 50u);
      EXPECT_EQ(e.bodyB, 5u);
      EXPECT_NEAR(e.normal.x, 1, 1e-3f) << "normal points from B towards A";
      // The resting box's left face is at x = -0.5, where the two meet.
      EXPECT_NEAR(e.point.x, -0.5f, 0.02f);
    }
  }
}

TEST(PhysicsWorldContacts, KinematicWalkingThroughTriggerEntersStaysExits) {
  PhysicsWorld w;
  w.createBody(body(BodyKind::Static, {0, 0, 0}, {box({1, 1, 1}, 20, {}, true)}));
  const BodyId k = w.createBody(body(BodyKind::Kinematic, {-3.05f, 0, 0}, {capsule(0.3f, 1.8f, 70)}, 7));
  std::string seen;  // one letter per step: . none, E enter, S stay, X exit
  for (int i = 0; i <= 60; ++i) {
    w.setPose(k, {-3.05f + 0.1f * static_cast<float>(i), 0, 0}, Quat{});
    w.step(kDt);
    ASSERT_LE(w.events().size(), 1u);
    if (w.events().empty()) {
      seen += '.';
      continue;
    }
    const ContactEvent& e = w.events()[0];
    // The letters follow the order of the ContactKind values: collision start, enter, stay, exit.
    seen += "CESX"[static_cast<int>(e.kind)];
    EXPECT_EQ(e.colliderA, 20u);
    EXPECT_EQ(e.bodyA, 0u);
    EXPECT_EQ(e.colliderB, 70u);
    EXPECT_EQ(e.bodyB, 7u);
  }
  // The capsule (radius 0.3) overlaps the 2 m trigger while |x| < 1.3: x = -1.25 .. 1.25.
  EXPECT_EQ(seen, std::string(18, '.') + "E" + std::string(25, 'S') + "X" + std::string(16, '.'));
}

TEST(PhysicsWorldContacts, FastKinematicSweepsThroughThinColliders) {
  PhysicsWorld w;
  // The trigger is 0.1 thick and the moving box reaches 0.25 to each side, so neither x = -2 nor x
  // = 2 overlaps it. Only a check along the path between poses can find the touch.
  w.createBody(body(BodyKind::Static, {0, 0, 0}, {box({0.05f, 2, 2}, 20, {}, true)}));
  w.createBody(body(BodyKind::Static, {10, 0, 0}, {box({0.05f, 2, 2}, 30)}));
  const BodyId k = w.createBody(body(BodyKind::Kinematic, {-2, 0, 0}, {box({0.25f, 0.25f, 0.25f}, 50)}, 5));
  w.step(kDt);
  ASSERT_TRUE(w.events().empty());

  w.setPose(k, {2, 0, 0}, Quat{});  // jumps right over the trigger
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerEnter);
  EXPECT_NEAR(w.events()[0].point.x, 0, 0.35f);
  // No new pose is set, so this step has no motion to sweep. The box rests clear of the trigger
  // and the pair entered one step earlier ends.
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerExit);

  // The path from 2 to 12 crosses the wall at x = 10 and stops beyond it. The earlier trigger is
  // behind the start and must not report again.
  w.setPose(k, {12, 0, 0}, Quat{});  // and through the wall
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::CollisionStart);
  EXPECT_EQ(w.events()[0].colliderA, 30u);

  // Going from 12 to -2 passes both the wall and the trigger, so either would report if the jump
  // were swept. Leaving the wall produces no event either, as collisions have no end event.
  w.teleport(k, {-2, 0, 0}, Quat{});  // a teleport is no motion
  w.step(kDt);
  EXPECT_TRUE(w.events().empty());
  EXPECT_EQ(w.velocity(k), Vec3{});
}

TEST(PhysicsWorldContacts, TriggerShapesNeverPush) {
  PhysicsWorld w;
  // One static body: a solid floor and a trigger volume above it.
  w.createBody(
      body(BodyKind::Static, {0, 0, 0}, {box({5, 0.5f, 5}, 1, {0, -0.5f, 0}), box({2, 1, 2}, 2, {0, 1, 0}, true)}));
  // The ball starts above the trigger, which fills y = 0 to 2, and has to fall through it to reach
  // the solid floor at y = 0.
  const BodyId ball = w.createBody(body(BodyKind::Dynamic, {0, 4, 0}, {sphere(0.25f, 90)}, 9));
  // A dynamic crate with a sensor hanging below it, away from the trigger volume.
  const BodyId crate =
      w.createBody(body(BodyKind::Dynamic, {4, 3, 0},
                        {box({0.4f, 0.4f, 0.4f}, 80), box({0.3f, 0.3f, 0.3f}, 81, {0, -0.6f, 0}, true)}, 8));
  int ballEnters = 0, ballStarts = 0, sensorEnters = 0;
  std::vector<ContactEvent> last;
  for (int i = 0; i < 240; ++i) {
    w.step(kDt);
    for (const ContactEvent& e : w.events()) {
      if (e.kind == ContactKind::TriggerEnter && e.colliderA == 2 && e.colliderB == 90) ++ballEnters;
      if (e.kind == ContactKind::CollisionStart && e.colliderA + e.colliderB == 91) ++ballStarts;
      // The trigger shape is side A even though the crate was created after the floor; in
      // collisions between solid shapes, A is the body created first.
      if (e.kind == ContactKind::TriggerEnter && e.colliderA == 81) {
        ++sensorEnters;
        EXPECT_EQ(e.bodyA, 8u);
        EXPECT_EQ(e.colliderB, 1u);
      }
    }
    // A copy is kept because the next step overwrites the list; after the loop it holds the events
    // of the final step.
    last = w.events();
  }
  EXPECT_EQ(ballEnters, 1);
  EXPECT_EQ(ballStarts, 1);
  EXPECT_EQ(sensorEnters, 1);
  EXPECT_NEAR(positionOf(w, ball).y, 0.25f, 0.02f) << "fell through the trigger onto the floor";
  // At rest the sensor reaches from y = -0.5 to 0.1, half a metre into the floor. Were it solid,
  // the crate would stand at about 0.9 instead of 0.4.
  EXPECT_NEAR(positionOf(w, crate).y, 0.4f, 0.02f) << "its own sensor does not hold the crate up";
  // The two pairs are the ball in the trigger volume and the crate's sensor in the floor. Trigger
  // pairs go on reporting stays although the bodies no longer move.
  EXPECT_EQ(countKind(last, ContactKind::TriggerStay), 2) << "still inside while asleep";
}

TEST(PhysicsWorldContacts, DestroyAndReshapeEndTriggerPairs) {
  PhysicsWorld w;
  const BodyId zone = w.createBody(body(BodyKind::Static, {0, 0, 0}, {box({1, 1, 1}, 20, {}, true)}));
  const BodyId walker = w.createBody(body(BodyKind::Kinematic, {0, 0, 0}, {sphere(0.3f, 70)}, 7));
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerEnter);

  // Destroying a body leaves the current event list as it is and ends its pairs in the next step.
  // The exit still carries the ids of the body that is gone, so they must outlive it.
  w.destroyBody(walker);
  EXPECT_TRUE(w.events().size() == 1) << "exits wait for the next step";
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerExit);
  EXPECT_EQ(w.events()[0].colliderB, 70u);
  EXPECT_EQ(w.events()[0].bodyB, 7u);
  w.step(kDt);
  EXPECT_TRUE(w.events().empty());

  // The new walker has other ids and stands in the same place, so it gets an enter of its own and
  // does not take over the old pair.
  w.createBody(body(BodyKind::Kinematic, {0, 0, 0}, {sphere(0.3f, 71)}, 8));
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerEnter);
  // Keeping the trigger's id across a reshape keeps the pair; dropping it ends the pair.
  w.setShapes(zone, {box({2, 2, 2}, 20, {}, true)});
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerStay);
  // The new trigger fills y = 3 to 7, out of the sphere's reach. That leaves the exit of collider
  // 20 as the only event, with no enter for 21.
  w.setShapes(zone, {box({2, 2, 2}, 21, {0, 5, 0}, true)});
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerExit);
  EXPECT_EQ(w.events()[0].colliderA, 20u);

  // Collider 21 never had a pair, so replacing it ends nothing and the single event here belongs
  // to 22, now round the sphere again.
  w.setShapes(zone, {box({2, 2, 2}, 22, {}, true)});
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  // Removing the trigger's side ends the pair just as removing the walker did.
  w.destroyBody(zone);
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, ContactKind::TriggerExit);
  EXPECT_EQ(w.events()[0].colliderA, 22u);
}

TEST(PhysicsWorldContacts, LayerMatrixDecidesWhatTouches) {
  PhysicsWorld w;
  addFloor(w, 1, 3);
  const BodyId a = w.createBody(body(BodyKind::Dynamic, {0, 0.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 5, 2));
  const BodyId b = w.createBody(body(BodyKind::Dynamic, {3, 0.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 6, 4));
  for (int i = 0; i < 150; ++i) w.step(kDt);  // both fall asleep on the floor
  ASSERT_TRUE(w.sleeping(a));

  // The pair is set as (3, 2) and read back as (2, 3), so the matrix has to be symmetric. Body a
  // is asleep and must be woken by the change, or it would hang in the air.
  w.setLayersCollide(3, 2, false);
  EXPECT_FALSE(w.layersCollide(2, 3));
  EXPECT_TRUE(w.layersCollide(3, 4));
  for (int i = 0; i < 60; ++i) w.step(kDt);
  // A free fall of one second covers about 4.9 m, so -1 is passed easily.
  EXPECT_LT(positionOf(w, a).y, -1) << "layer 2 no longer meets the floor, even from sleep";
  EXPECT_NEAR(positionOf(w, b).y, 0.5f, 0.02f);

  // Here the matrix stays as it is and the body changes layer; b sleeps on the floor and has to
  // notice that its contact is no longer allowed.
  w.setLayer(b, 2);
  for (int i = 0; i < 60; ++i) w.step(kDt);
  EXPECT_LT(positionOf(w, b).y, -1);
}

// --- queries ------------------------------------------------------------

TEST(PhysicsWorldQueries, RaycastHonoursLayersTriggersAndIgnore) {
  PhysicsWorld w;
  const BodyId trigger = w.createBody(body(BodyKind::Static, {0, 0, 2}, {box({1, 1, 0.1f}, 20, {}, true)}));
  const BodyId blocker = w.createBody(body(BodyKind::Static, {0, 0, 3}, {box({1, 1, 0.1f}, 30)}, 0, 1));
  const BodyId wall = w.createBody(body(BodyKind::Static, {0, 0, 6}, {box({1, 1, 0.1f}, 40)}));
  struct Case {
    const char* name;
    // Both are measured along z. The boxes are 0.1 deep to each side of their centres, so their
    // front faces lie at z = 1.9, 2.9 and 5.9.
    float startZ, range;
    uint32_t mask;
    bool triggers;
    // A default BodyId ignores nothing.
    BodyId ignore;
    uint64_t collider;  // 0: no hit
    BodyId body;
    float hitZ;
  };
  // The blocker is on layer 1, so clearing bit 1 of the mask hides it. In the fourth row the ray
  // begins at z = 2, inside the trigger's 1.9 to 2.1, and a shape that contains the origin is not
  // reported.
  const Case cases[] = {
      {"nearest solid", 0, 15, ~0u, false, {}, 30, blocker, 2.9f},
      {"mask skips the nearer blocker", 0, 15, ~0u & ~(1u << 1), false, {}, 40, wall, 5.9f},
      {"triggers when asked", 0, 15, ~0u, true, {}, 20, trigger, 1.9f},
      {"not the trigger it starts in", 2, 15, ~0u, true, {}, 30, blocker, 2.9f},
      {"ignored body", 0, 15, ~0u, false, blocker, 40, wall, 5.9f},
      {"out of range", 0, 2.5f, ~0u, false, {}, 0, {}, 0},
      {"nothing on the mask", 0, 15, 1u << 7, true, {}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction has length 2 on purpose: range and distance must still be in metres. If they
    // were scaled by it, the range of 2.5 would reach 5 m and hit the blocker at 2.9.
    const auto hit = w.raycast({0, 0.2f, c.startZ}, {0, 0, 2}, c.range, c.mask, c.triggers, c.ignore);
    if (c.collider == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->colliderId, c.collider);
    EXPECT_EQ(hit->body, c.body);
    EXPECT_NEAR(hit->distance, c.hitZ - c.startZ, 1e-4f);
    EXPECT_NEAR(hit->point.z, c.hitZ, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
  }
}

TEST(PhysicsWorldQueries, RaycastHitsRoundShapesExactly) {
  PhysicsWorld w;
  w.createBody(body(BodyKind::Static, {0, 0, 5}, {sphere(0.5f, 1)}));
  w.createBody(body(BodyKind::Static, {3, 0, 5}, {capsule(0.3f, 1.8f, 2)}));
  struct Case {
    const char* name;
    Vec3 origin, direction;
    uint64_t collider;
    float distance;
    Vec3 normal;
  };
  const float s = std::sqrt(0.5f);
  // The off-centre ray passes 0.3 from the sphere's centre, so it meets the surface sqrt(0.25 -
  // 0.09) = 0.4 before it, at 4.6, and the normal is (0, 0.3, -0.4) / 0.5. The 45 degree ray
  // starts exactly 1 m to the left of a point on the upper cap, whose centre is at y = 0.6. The
  // last ray passes at y = 0.95, just above the top at 0.9.
  const Case cases[] = {
      {"sphere front", {0, 0, 0}, {0, 0, 1}, 1, 4.5f, {0, 0, -1}},
      {"sphere off centre", {0, 0.3f, 0}, {0, 0, 1}, 1, 5 - 0.4f, {0, 0.6f, -0.8f}},
      {"capsule side", {3, 0.5f, 0}, {0, 0, 1}, 2, 4.7f, {0, 0, -1}},
      {"capsule top cap", {3, 5, 5}, {0, -1, 0}, 2, 4.1f, {0, 1, 0}},
      {"capsule cap at 45 degrees", {3 - 0.3f * s - 1, 0.6f + 0.3f * s, 5}, {1, 0, 0}, 2, 1, {-s, s, 0}},
      {"past the capsule end", {3, 0.95f, 0}, {0, 0, 1}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = w.raycast(c.origin, c.direction, 15);
    if (c.collider == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->colliderId, c.collider);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    // The dot product of two unit vectors is 1 only when they point the same way, so one
    // comparison covers all three components.
    EXPECT_NEAR(dot(hit->normal, c.normal), 1, 1e-4f);
  }
}

TEST(PhysicsWorldQueries, RaycastOnChildReportsBodyAndChildCollider) {
  PhysicsWorld w;
  // Children along local X; turned 90 degrees so that +X points to -Z. Uneven sizes move the centre of mass.
  BodyDef d = body(BodyKind::Dynamic, {0, 0, 5},
                   {box({0.5f, 0.5f, 0.5f}, 71, {-1, 0, 0}), box({0.25f, 0.25f, 0.25f}, 72, {1, 0, 0})}, 7);
  // Collider 72 ends up at z = 4 with its near face at 3.75, and collider 71 at z = 6 with its far
  // face at 6.5, which is 3.5 from the second ray's start at z = 10.
  d.rotation = Quat::euler({0, 90, 0});
  d.gravity = false;
  const BodyId id = w.createBody(d);
  w.step(kDt);

  const auto front = w.raycast({0, 0, 0}, {0, 0, 1}, 15);
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->colliderId, 72u);
  EXPECT_EQ(front->bodyId, 7u);
  EXPECT_EQ(front->body, id);
  EXPECT_NEAR(front->distance, 3.75f, 1e-3f);

  const auto back = w.raycast({0, 0, 10}, {0, 0, -1}, 15);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->colliderId, 71u);
  EXPECT_NEAR(back->distance, 3.5f, 1e-3f);

  Vec3 p;
  Quat q;
  w.pose(id, p, q);
  // The larger box pulls the centre of mass towards z = 6, so 5 shows that pose returns the origin
  // the body was created with.
  EXPECT_NEAR(p.z, 5, 1e-4f);
  EXPECT_NEAR(angleBetween(q, d.rotation), 0, 0.1f);
}

TEST(PhysicsWorldQueries, CapsuleSweepAndOverlap) {
  PhysicsWorld w;
  addFloor(w, 1);
  // The wall's near face is at x = 2.5, and it sits on layer 1 so that the mask can leave it out
  // while the floor on layer 0 stays in.
  w.createBody(body(BodyKind::Static, {3, 1, 0}, {box({0.5f, 1, 2}, 2)}, 0, 1));
  w.createBody(body(BodyKind::Static, {-3, 1, 0}, {box({1, 1, 1}, 3, {}, true)}));
  const BodyId self = w.createBody(body(BodyKind::Kinematic, {0, 1, 0}, {capsule(0.3f, 1.8f, 70)}, 7));
  const float r = 0.3f, h = 1.8f;

  const auto down = w.sweepCapsule(r, h, {0, 3, 0}, {0, 0, 0}, ~0u, self);
  ASSERT_TRUE(down.has_value());
  // The capsule's lower end starts at 3 - 0.9 = 2.1 and the sweep is 3 long, so it touches the
  // floor after 2.1 / 3 = 0.7 of the way.
  EXPECT_NEAR(down->fraction, 0.7f, 2e-3f);
  EXPECT_NEAR(down->normal.y, 1, 1e-3f);
  EXPECT_NEAR(down->point.y, 0, 2e-3f);
  EXPECT_EQ(down->colliderId, 1u);
  EXPECT_TRUE(w.sweepCapsule(r, h, {0, 3, 0}, {0, 0, 0}, ~0u).has_value()) << "hits its own body unless ignored";

  // At y = 0.9 the capsule just touches the floor and moves along it, which must not count as a
  // hit at fraction 0. The wall is met when x + 0.3 = 2.5, and 2.2 / 5 = 0.44.
  const auto wall = w.sweepCapsule(r, h, {0, 0.9f, 0}, {5, 0.9f, 0}, ~0u, self);
  ASSERT_TRUE(wall.has_value()) << "sliding on the floor it was standing on is no hit";
  EXPECT_EQ(wall->colliderId, 2u);
  EXPECT_NEAR(wall->fraction, 0.44f, 2e-3f);
  EXPECT_NEAR(wall->normal.x, -1, 1e-3f);
  EXPECT_FALSE(w.sweepCapsule(r, h, {0, 0.9f, 0}, {5, 0.9f, 0}, 1u << 0, self).has_value()) << "wall off the mask";
  EXPECT_FALSE(w.sweepCapsule(r, h, {0, 1.5f, 0}, {-5, 1.5f, 0}, ~0u, self).has_value()) << "triggers never block";

  // The lower end is at -0.05 here and at 0.01 in the next check, so the pair brackets the floor's
  // surface closely.
  EXPECT_EQ(w.overlapCapsule(r, h, {0, 0.85f, 0}, ~0u, self), (std::vector<uint64_t>{1}));
  EXPECT_TRUE(w.overlapCapsule(r, h, {0, 0.91f, 0}, ~0u, self).empty());
  // The capsule's side reaches x = 2.6, which is 0.1 into the wall, while its lower end is in the
  // floor. Both are returned, and the comparison fixes their order as well.
  EXPECT_EQ(w.overlapCapsule(r, h, {2.3f, 0.85f, 0}, ~0u, self), (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(w.overlapCapsule(r, h, {2.3f, 0.85f, 0}, 1u << 1, self), (std::vector<uint64_t>{2}));
  // Without an ignored body the capsule finds its own collider. At y = 1 its lower end is 0.1
  // above the floor, so nothing else is in the list.
  EXPECT_EQ(w.overlapCapsule(r, h, {0, 1, 0}, 1u << 0), (std::vector<uint64_t>{70}));
  EXPECT_TRUE(w.overlapCapsule(r, h, {-3, 1.5f, 0}, ~0u, self).empty()) << "triggers are not reported";
  EXPECT_THROW(w.overlapCapsule(0, h, {}, ~0u), std::invalid_argument);
}

// The same unit box, centred at (5, 0.5, 0), built in each way a body can carry one collider.
struct Layout {
  const char* name;
  BodyKind kind;
  Vec3 position;
  Quat rotation;
  std::vector<ShapeDef> shapes;  // the box is collider 40; 41 lies far away
};

std::vector<Layout> boxLayouts(bool trigger) {
  const Vec3 half{0.5f, 0.5f, 0.5f};
  // Used in a body that is itself turned by 90 degrees. The shape is offset along the vertical
  // turning axis, so its centre stays at (5, 0.5, 0), and right-angle turns leave the cube's faces
  // in place.
  ShapeDef turned = box(half, 40, {0, 0.5f, 0}, trigger);
  turned.rotation = Quat::euler({0, 90, 0});
  return {
      {"at the body origin", BodyKind::Static, {5, 0.5f, 0}, Quat{}, {box(half, 40, {}, trigger)}},
      {"offset and turned", BodyKind::Static, {5, 0, 0}, Quat::euler({0, 90, 0}), {turned}},
      {"beside another",
       BodyKind::Static,
       {5, 0, 0},
       Quat{},
       {box(half, 40, {0, 0.5f, 0}, trigger), box(half, 41, {0, 0.5f, 20}, trigger)}},
      {"kinematic, offset", BodyKind::Kinematic, {5, 0, 0}, Quat{}, {box(half, 40, {0, 0.5f, 0}, trigger)}},
  };
}

BodyId addLayout(PhysicsWorld& w, const Layout& layout) {
  BodyDef d = body(layout.kind, layout.position, layout.shapes, layout.kind == BodyKind::Static ? 0 : 4);
  d.rotation = layout.rotation;
  return w.createBody(d);
}

TEST(PhysicsWorldShapes, EveryLayoutAnswersQueriesWithItsCollider) {
  for (const Layout& layout : boxLayouts(false)) {
    SCOPED_TRACE(layout.name);
    PhysicsWorld w;
    addLayout(w, layout);

    const auto ray = w.raycast({0, 0.5f, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->colliderId, 40u);
    // The near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(ray->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(ray->normal.x, -1, 1e-3f);

    const auto sweep = w.sweepCapsule(0.3f, 1.8f, {0, 0.9f, 0}, {10, 0.9f, 0}, ~0u);
    ASSERT_TRUE(sweep.has_value());
    EXPECT_EQ(sweep->colliderId, 40u);
    // The capsule's side meets that face at x = 4.5 - 0.3 = 4.2, which is 0.42 of the 10 m sweep.
    EXPECT_NEAR(sweep->fraction, 0.42f, 2e-3f);
    EXPECT_EQ(w.overlapCapsule(0.3f, 1.8f, {4.3f, 0.9f, 0}, ~0u), (std::vector<uint64_t>{40}));
  }
}

TEST(PhysicsWorldShapes, EveryLayoutReportsTouchesFromFirstToLastStep) {
  for (bool trigger : {false, true}) {
    for (const Layout& layout : boxLayouts(trigger)) {
      SCOPED_TRACE(std::string(layout.name) + (trigger ? ", trigger" : ""));
      PhysicsWorld w;
      addLayout(w, layout);
      // The odd start of 3.05 keeps each position 0.05 away from the exact touches at x = 4.2 and
      // 5.8, so rounding cannot shift the first or last step.
      const BodyId walker = w.createBody(body(BodyKind::Kinematic, {3.05f, 0.5f, 0}, {sphere(0.3f, 70)}, 7));
      std::string seen;  // one letter per step: . none, C collision start, E enter, S stay, X exit
      for (int i = 0; i <= 32; ++i) {
        w.setPose(walker, {3.05f + 0.1f * static_cast<float>(i), 0.5f, 0}, Quat{});
        w.step(kDt);
        ASSERT_LE(w.events().size(), 1u);
        if (w.events().empty()) {
          seen += '.';
          continue;
        }
        seen += "CESX"[static_cast<int>(w.events()[0].kind)];
        EXPECT_EQ(w.events()[0].colliderA, 40u);
        EXPECT_EQ(w.events()[0].colliderB, 70u);
      }
      // The sphere (radius 0.3) meets the box spanning x = 4.5 .. 5.5 from x = 4.25 to 5.75 and leaves at 5.85.
      const std::string expected = trigger ? std::string(12, '.') + "E" + std::string(15, 'S') + "X" + "...."
                                           : std::string(12, '.') + "C" + std::string(20, '.');
      EXPECT_EQ(seen, expected);
    }
  }
}

TEST(PhysicsWorldShapes, UnchangedShapesLeaveSleepersAlone) {
  PhysicsWorld w;
  const BodyId floor = addFloor(w);
  const BodyId a = w.createBody(body(BodyKind::Dynamic, {0, 0.5f, 0}, {box({0.5f, 0.5f, 0.5f})}, 5));
  for (int i = 0; i < 200; ++i) w.step(kDt);
  ASSERT_TRUE(w.sleeping(a));
  // These are the same extents and collider id that addFloor used, so the call has to be
  // recognised as no change; callers may then pass shapes again without waking what rests on them.
  w.setShapes(floor, {box({20, 0.5f, 20}, 1)});
  EXPECT_TRUE(w.sleeping(a)) << "same shapes: nothing rebuilt";
  // Only the id differs. That alone counts as a new collider, and a sleeper resting on it is woken
  // at once, without a step.
  w.setShapes(floor, {box({20, 0.5f, 20}, 2)});
  EXPECT_FALSE(w.sleeping(a)) << "a new collider under it wakes it";
}

// --- handles and input --------------------------------------------------

TEST(PhysicsWorldHandles, StaleAndDefaultIdsAreIgnored) {
  PhysicsWorld w;
  const BodyId a = w.createBody(body(BodyKind::Dynamic, {0, 1, 0}, {box({0.5f, 0.5f, 0.5f})}, 5));
  w.destroyBody(a);
  const BodyId b = w.createBody(body(BodyKind::Dynamic, {7, 1, 0}, {box({0.5f, 0.5f, 0.5f})}, 6));
  EXPECT_EQ(b.index, a.index) << "the slot is reused";
  // The handles share a slot index, so something besides the index must tell them apart; otherwise
  // a would now address the body in b.
  EXPECT_FALSE(a == b);
  EXPECT_EQ(w.bodyCount(), 1u);

  // Covers a handle whose slot now belongs to b, a default handle, and one whose index lies beyond
  // any body created here.
  for (BodyId stale : {a, BodyId{}, BodyId{99, 1}}) {
    EXPECT_FALSE(w.contains(stale));
    w.destroyBody(stale);
    w.setShapes(stale, {});
    w.setPose(stale, {1, 1, 1}, Quat{});
    w.teleport(stale, {1, 1, 1}, Quat{});
    w.setKind(stale, BodyKind::Kinematic);
    w.setVelocity(stale, {1, 0, 0});
    w.setAngularVelocity(stale, {1, 0, 0});
    w.addVelocityChange(stale, {1, 0, 0});
    w.setGravityEnabled(stale, false);
    w.setLayer(stale, 3);
    w.setMass(stale, 2);
    w.wake(stale);
    // The values are preset so that a write through the out parameters would show: for a stale
    // handle, pose has to leave them as they were.
    Vec3 p{4, 4, 4};
    Quat q;
    w.pose(stale, p, q);
    EXPECT_EQ(p, (Vec3{4, 4, 4}));
    EXPECT_EQ(w.velocity(stale), Vec3{});
    EXPECT_EQ(w.angularVelocity(stale), Vec3{});
    EXPECT_FALSE(w.sleeping(stale));
  }
  // After a step, b must still be at x = 7 with no sideways speed. Any call above that went by the
  // slot index alone would have moved, pushed or destroyed it.
  w.step(kDt);
  EXPECT_TRUE(w.contains(b));
  EXPECT_EQ(w.bodyCount(), 1u);
  EXPECT_NEAR(positionOf(w, b).x, 7, 1e-5f);
  EXPECT_EQ(w.velocity(b).x, 0);
}

TEST(PhysicsWorldErrors, BadInputIsRejectedWithItsName) {
  struct Case {
    const char* name;
    // A lambda without captures converts to a plain function pointer, so each row can spoil one
    // field of an otherwise valid body.
    void (*mutate)(BodyDef&);
    // Only a part of the message has to match. It names the field, and for shapes also the index
    // and kind: the sphere row appends a second shape and so expects "shape 1".
    const char* message;
  };
  const Case cases[] = {
      {"box size", [](BodyDef& d) { d.shapes[0].halfExtents.y = 0; }, "shape 0 (box): halfExtents"},
      {"sphere radius", [](BodyDef& d) { d.shapes.push_back(sphere(-1)); }, "shape 1 (sphere): radius"},
      {"capsule height", [](BodyDef& d) { d.shapes[0] = capsule(0.5f, NAN); }, "shape 0 (capsule): height"},
      {"layer", [](BodyDef& d) { d.layer = 32; }, "layer 32"},
      {"mass", [](BodyDef& d) { d.mass = 0; }, "body 42: mass"},
      {"position", [](BodyDef& d) { d.position.x = INFINITY; }, "pose is not finite"},
      {"restitution", [](BodyDef& d) { d.restitution = 2; }, "restitution"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    BodyDef d = body(BodyKind::Dynamic, {}, {box({0.5f, 0.5f, 0.5f})}, 42);
    c.mutate(d);
    try {
      w.createBody(d);
      // Reached only if createBody accepted the definition; an exception of another type is not
      // caught here and fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A rejected definition must not leave a half-made body behind.
    EXPECT_EQ(w.bodyCount(), 0u);
  }

  PhysicsWorld w;
  const BodyId id = w.createBody(body(BodyKind::Static, {}, {box({1, 1, 1})}));
  EXPECT_THROW(w.step(0), std::invalid_argument);
  EXPECT_THROW(w.setLayersCollide(0, -1, false), std::invalid_argument);
  EXPECT_THROW(w.setShapes(id, {sphere(0)}), std::invalid_argument);
  EXPECT_THROW(w.setMass(id, -1), std::invalid_argument);
  EXPECT_NO_THROW(w.createBody(body(BodyKind::Static, {}, {box({1, 1, 1})})));
  EXPECT_EQ(w.bodyCount(), 2u) << "a static body needs no mass";
}

// --- determinism --------------------------------------------------------

std::vector<float> runScene() {
  PhysicsWorld w;
  addFloor(w, 1);
  w.createBody(body(BodyKind::Static, {0, 1, 0}, {box({3, 1, 3}, 2, {}, true)}));
  std::vector<BodyId> ids;
  // Twelve bodies start one above another, 1.1 m apart, with small sideways shifts and differing
  // tilts. Spheres and boxes alternate, so they fall on each other and produce many contacts at
  // once, where a dependence on processing order would show.
  for (int i = 0; i < 12; ++i) {
    BodyDef d =
        body(BodyKind::Dynamic,
             {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)},
             {i % 2 ? box({0.5f, 0.3f, 0.4f}, 100u + static_cast<uint64_t>(i))
                    : sphere(0.35f, 100u + static_cast<uint64_t>(i))},
             static_cast<uint64_t>(i + 10));
    d.rotation = Quat::euler({10.0f * static_cast<float>(i), 7.0f * static_cast<float>(i), 0});
    ids.push_back(w.createBody(d));
  }
  const BodyId sweeper = w.createBody(body(BodyKind::Kinematic, {-4, 0.5f, 0}, {box({0.2f, 0.5f, 2}, 200)}, 99));
  std::vector<float> trace;
  for (int s = 0; s < 240; ++s) {
    // The sweeper goes from x = -4 to about 3.17 in 240 steps, ploughing through the pile near the
    // origin and the trigger round it.
    w.setPose(sweeper, {-4 + 0.03f * static_cast<float>(s), 0.5f, 0}, Quat{});
    w.step(kDt);
    for (const ContactEvent& e : w.events()) {
      trace.push_back(static_cast<float>(e.kind));
      trace.push_back(static_cast<float>(e.colliderA));
      trace.push_back(static_cast<float>(e.colliderB));
      trace.push_back(e.point.x);
    }
  }
  for (BodyId id : ids) {
    Vec3 p;
    Quat q;
    w.pose(id, p, q);
    // Seven numbers for each body, appended in creation order.
    trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return trace;
}

TEST(PhysicsWorldDeterminism, SameCallsGiveSameResults) {
  const std::vector<float> first = runScene();
  // The poses alone take 84 numbers, so a longer trace proves that events were recorded and are
  // part of the comparison.
  EXPECT_GT(first.size(), 12u * 7u) << "the scene produced events";
  // The vectors are compared exactly, without a tolerance: even a difference in the last bit, or
  // two events in swapped order, fails.
  EXPECT_EQ(first, runScene());
}

}  // namespace
}  // namespace nn::physics

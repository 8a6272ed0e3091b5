// The player's walker in small worlds built in C++: a floor, walls, a step,
// ramps and a trigger. Frame times are fixed so every run is the same.
#include "engine/physics/character_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core_test_support.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/engine_world.h"

namespace {

using nn::Vec2;
using nn::Vec3;

// Records the triggers its object is told about.
class TriggerLog : public nn::Component, public nn::ContactListener {
 public:
  // Entries read "enter:Name" or "exit:Name" with the other object's name, in order of arrival, so
  // one comparison checks names, order and repeats.
  std::vector<std::string> seen;

 protected:
  void onTriggerEnter(nn::Collider& o) override { seen.push_back("enter:" + o.object().name()); }
  void onTriggerExit(nn::Collider& o) override { seen.push_back("exit:" + o.object().name()); }
};

// A world on a fresh data folder with builders for the pieces of a level.
struct Rig {
  // Several tests build a Rig per case, so the same type is added under the same name many times
  // in one process.
  Rig() : world(nn::coretest::testWorldDef(dir.path())) {
    nn::typeRegistry().add<TriggerLog, nn::Component>("CharacterTestTriggerLog");
  }

  // The size is the full extent, not half of it. Without a rigid body the box is fixed level
  // geometry; callers add a body or make it a trigger afterwards.
  nn::GameObject* box(const std::string& name, Vec3 center, Vec3 size, Vec3 euler = {}) {
    nn::GameObject* o = world.createObject(name);
    o->setPosition(center);
    o->setEulerAngles(euler);
    o->addComponent<nn::BoxCollider>()->size = size;
    return o;
  }
  // Floor top at y = 0.
  nn::GameObject* floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  // A ramp of `degrees` whose top face leaves the floor along z = `foot` and rises towards +z.
  nn::GameObject* ramp(float degrees, float foot = 1, float length = 8) {
    // The box is placed by its centre, so that centre is found from the foot: half the thickness
    // down from the top face, then half the length up the slope. At 30 degrees, along is (0, 0.5,
    // 0.866) and up is (0, 0.866, -0.5). The Euler pitch is negative because a positive one tips
    // the forward axis down.
    const float a = degrees * nn::kDegToRad, thick = 0.2f;
    const Vec3 along{0, std::sin(a), std::cos(a)}, up{0, std::cos(a), -std::sin(a)};
    return box("Ramp", Vec3{0, 0, foot} - up * (thick / 2) + along * (length / 2), {4, thick, length},
               {-degrees, 0, 0});
  }

  // The player with its camera child; `body` adds the kinematic body and capsule triggers need.
  nn::CharacterController* player(Vec3 feet, bool body = false) {
    // The object's position is the feet, so the eyes and the capsule centre are offset upwards
    // from it.
    nn::GameObject* p = world.createObject("Player");
    p->setPosition(feet);
    auto* c = p->addComponent<nn::CharacterController>();
    nn::GameObject* eyes = world.createObject("Eyes", p);
    eyes->setLocalPosition({0, 1.6f, 0});
    eyes->addComponent<nn::Camera>();
    if (body) {
      p->addComponent<nn::RigidBody>()->isKinematic = true;
      auto* capsule = p->addComponent<nn::CapsuleCollider>();
      capsule->radius = c->radius;
      capsule->height = c->height;
      // Raising the centre by half the height puts the capsule's bottom at the feet instead of
      // sinking half of it into the floor.
      capsule->center = {0, c->height / 2, 0};
    }
    return c;
  }

  void run(double seconds, double frameTime = 0.02) {
    // Rounding keeps a quotient that falls just below a whole number from losing a frame; 1 second
    // at 0.02 gives 50 frames.
    int n = static_cast<int>(std::lround(seconds / frameTime));
    for (int i = 0; i < n; ++i) world.frame(frameTime);
  }
  // Holds the move axis from the next frame on.
  void walk(Vec2 axis) { world.input().setMoveAxis(axis); }

  // Matches one level exactly, so asking for warnings does not return errors.
  std::vector<std::string> logged(nn::LogLevel level) {
    std::vector<std::string> out;
    for (const nn::LogLine& line : world.log().lines())
      if (line.level == level) out.push_back(line.text);
    return out;
  }

  // Must stay above the world, whose initializer reads this path; the folder is also removed only
  // after the world is gone.
  nn::coretest::TempDir dir;
  nn::EngineWorld world;
};

// Gives a test one ready world. Tests that loop over cases build a Rig in each pass instead, so no
// case inherits positions or logs from the one before.
class CharacterControllerTest : public ::testing::Test, public Rig {};

TEST(CharacterController, WalksWalkSpeedUnitsPerSecondRelativeToItsYaw) {
  struct Case {
    float yaw;
    Vec2 axis;
    Vec3 direction;
  };
  // A full diagonal axis has length 1.41, so it must be scaled back to length 1, with 0.707 on
  // each axis.
  const float d = std::sqrt(0.5f);
  // Yaw 0 faces +z and yaw 90 faces +x. Walking backwards at yaw 180 therefore goes towards +z
  // again.
  const Case cases[] = {
      {0, {0, 1}, {0, 0, 1}},    {0, {1, 0}, {1, 0, 0}},    {90, {0, 1}, {1, 0, 0}},
      {180, {0, -1}, {0, 0, 1}}, {-90, {0, 1}, {-1, 0, 0}}, {0, {1, 1}, {d, 0, d}},  // diagonals are not faster
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " axis " << c.axis.x << "," << c.axis.y);
    Rig r;
    r.floor();
    auto* ctl = r.player({0, 0, 0});
    ctl->setLook(c.yaw, 0);
    // One frame without input lets it find the floor, so the start position is taken while it is
    // already grounded.
    r.run(0.02);
    ASSERT_TRUE(ctl->isGrounded());
    Vec3 start = ctl->object().position();
    r.walk(c.axis);
    r.run(1);
    Vec3 moved = ctl->object().position() - start;
    // One second at the default speed of 3 units per second covers 3 units along the expected
    // direction.
    EXPECT_NEAR(moved.x, 3 * c.direction.x, 1e-3f);
    EXPECT_NEAR(moved.z, 3 * c.direction.z, 1e-3f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);
    EXPECT_TRUE(ctl->isGrounded());
    EXPECT_NEAR(length(ctl->velocity()), 3, 1e-3f);
  }
}

TEST(CharacterController, SlidesAlongAWallAtAnAngleAndNeverPassesThrough) {
  struct Case {
    double frame, step;
  };
  // Frame time and physics step vary separately, so the walk must hold up when several steps fall
  // into one frame and when the two match.
  const Case cases[] = {
      {1.0 / 50, 0.02}, {1.0 / 60, 0.02}, {1.0 / 20, 0.02}, {1.0 / 60, 1.0 / 60}, {1.0 / 20, 1.0 / 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " step " << c.step);
    Rig r;
    r.world.clock().setFixedStep(c.step);
    r.floor();
    // At 20 frames per second the player moves 0.15 units a frame, more than the wall's thickness
    // of 0.1, so a check of end positions alone could miss the wall.
    r.box("Wall", {0, 1, 2.05f}, {40, 2, 0.1f});  // thin, near face at z = 2
    auto* ctl = r.player({0, 0, 0});
    nn::GameObject* p = &ctl->object();
    // At 30 degrees the speed of 3 splits into about 2.6 towards the wall and 1.5 along it, which
    // makes 4.5 units sideways in three seconds. The check below allows one unit less.
    ctl->setLook(30, 0);
    r.walk({0, 1});
    float maxZ = -1;
    for (int i = 0; i < static_cast<int>(std::lround(3 / c.frame)); ++i) {
      r.world.frame(c.frame);
      // The farthest point over the whole run is kept, because a brief push into the wall would
      // not show in the final position.
      maxZ = std::max(maxZ, p->position().z);
    }
    EXPECT_LE(maxZ, 2 - ctl->radius + 1e-3f);
    EXPECT_GT(maxZ, 2 - ctl->radius - 0.02f) << "reaches the wall";
    // Along the wall it keeps the part of its speed parallel to it.
    EXPECT_GT(p->position().x, 3 * 3 * 0.5f - 1.0f);
    EXPECT_TRUE(ctl->isGrounded());
  }
}

TEST_F(CharacterControllerTest, StopsInACornerWithoutJitterOrEscape) {
  floor();
  box("WallZ", {0, 1, 2.5f}, {10, 2, 1});  // face at z = 2
  box("WallX", {2.5f, 1, 0}, {1, 2, 10});  // face at x = 2
  auto* ctl = player({0, 0, 0});
  // Walking at 45 degrees presses equally against both walls, so sliding along one only leads into
  // the other.
  ctl->setLook(45, 0);
  walk({0, 1});
  run(3);
  Vec3 p = ctl->object().position();
  EXPECT_NEAR(p.x, 2 - ctl->radius, 0.02f);
  EXPECT_NEAR(p.z, 2 - ctl->radius, 0.02f);
  Vec3 before = p;
  // The move axis is still held here, so the player keeps pushing while it is expected to stay
  // put.
  run(0.2);
  EXPECT_LT(distance(ctl->object().position(), before), 1e-3f);
}

TEST_F(CharacterControllerTest, FallsWithGravityOntoTheFloorAndIsGrounded) {
  floor();
  auto* ctl = player({0, 2, 0});
  // Free fall for 0.3 seconds is 0.5 * 9.81 * 0.09, about 0.44 units. Adding up whole frames gives
  // a little more than the exact curve, hence the wider upper bound.
  run(0.3);
  const float dropped = 2 - ctl->object().position().y;
  EXPECT_GT(dropped, 0.5f * 9.81f * 0.09f * 0.9f);
  EXPECT_LT(dropped, 0.5f * 9.81f * 0.09f * 1.2f);
  EXPECT_FALSE(ctl->isGrounded());
  // After 0.3 seconds the speed is close to 9.81 * 0.3 = 2.9 units per second downwards.
  EXPECT_LT(ctl->velocity().y, -2.5f);
  run(1);
  EXPECT_NEAR(ctl->object().position().y, 0, 0.01f);
  EXPECT_TRUE(ctl->isGrounded());
  EXPECT_NEAR(length(ctl->velocity()), 0, 1e-3f);
}

TEST(CharacterController, ClimbsAStepButNotAWallTallerThanStepOffset) {
  struct Case {
    float height;
    bool climbs;
  };
  // The heights lie on both sides of the default stepOffset, with 0.29 as the tallest step that
  // must still be climbed.
  for (Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(testing::Message() << "height " << c.height);
    Rig r;
    r.floor();
    r.box("Step", {0, c.height / 2, 4}, {4, c.height, 6});  // from z = 1 to z = 7
    auto* ctl = r.player({0, 0, 0});
    nn::GameObject* p = &ctl->object();
    r.walk({0, 1});
    r.run(1.5);
    if (c.climbs) {
      EXPECT_NEAR(p->position().y, c.height, 0.01f);
      // On flat ground 1.5 seconds would cover 4.5 units. A bound of 3.2 leaves room for time lost
      // on the climb, yet lies well past the step's face at z = 1.
      EXPECT_GT(p->position().z, 3.5f - 0.3f);
      EXPECT_TRUE(ctl->isGrounded());
    } else {
      EXPECT_NEAR(p->position().y, 0, 0.01f);
      // When blocked, its centre stays one radius in front of the face.
      EXPECT_NEAR(p->position().z, 1 - ctl->radius, 0.01f);
    }
  }
}

// A body the simulation moves (a chair, a toy) is walked around: never a step or a ledge to stand on,
// and one that ends up inside the capsule is no reason to climb.
TEST_F(CharacterControllerTest, NeverClimbsOntoALooseBody) {
  floor();
  nn::GameObject* crate = box("Crate", {0, 0.1f, 1.5f}, {4, 0.2f, 1});  // lower than a step, face at z = 1
  crate->addComponent<nn::RigidBody>()->mass = 5;
  // The board spans x from 2.7 to 3.3 and its top is at 0.1, so the player standing at x = 3
  // starts with it inside the capsule.
  nn::GameObject* board = box("Board", {3, 0.05f, 0}, {0.6f, 0.1f, 0.6f});  // slid under its feet
  board->addComponent<nn::RigidBody>()->mass = 1;
  auto* ctl = player({3, 0, 0});
  nn::GameObject* p = &ctl->object();
  run(0.2);
  EXPECT_NEAR(p->position().y, 0, 0.01f) << "climbed out onto the board";
  // Moves it away from the board to a clear start in front of the crate.
  ctl->teleport({0, 0, 0});
  walk({0, 1});
  float maxY = 0;
  for (int i = 0; i < 75; ++i) {
    world.frame(0.02);
    // The highest point is kept because it could step up and come down again before the loop ends.
    maxY = std::max(maxY, p->position().y);
  }
  EXPECT_NEAR(maxY, 0, 0.01f) << "stepped onto the crate";
  // The rounded foot meets the crate's top edge a little closer than the radius.
  EXPECT_LT(p->position().z, crate->position().z - 0.5f - 0.3f) << "went over it";
  EXPECT_TRUE(ctl->isGrounded());
}

TEST(CharacterController, WalksUpSlopesUpToSlopeLimitOnly) {
  struct Case {
    float angle;
    bool climbs;
  };
  // The angles lie on both sides of the default slope limit: 40 degrees must be walkable and 55
  // must not.
  for (Case c : {Case{30, true}, Case{40, true}, Case{55, false}, Case{70, false}}) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    Rig r;
    r.floor();
    r.ramp(c.angle);
    auto* ctl = r.player({0, 0, 0});
    nn::GameObject* p = &ctl->object();
    const float a = c.angle * nn::kDegToRad;
    r.walk({0, 1});
    r.run(2);
    if (c.climbs) {
      EXPECT_GT(p->position().y, 1.0f);
      // Standing on the ramp: the round bottom touches its surface.
      float surface = (p->position().z - 1) * std::tan(a) + ctl->radius * (1 / std::cos(a) - 1);
      // The centre of the round bottom sits radius / cos(a) straight above the surface and the
      // feet one radius below that centre. The feet thus hover radius * (1 / cos(a) - 1) over the
      // ramp, about 0.155 of the radius at 30 degrees.
      EXPECT_NEAR(p->position().y, surface, 0.01f);
      EXPECT_TRUE(ctl->isGrounded());
    } else {
      EXPECT_LT(p->position().y, 0.05f);
      // The ramp's foot is at z = 1, so a refused slope must leave the player on the floor before
      // it.
      EXPECT_LT(p->position().z, 1.0f);
    }
  }
}

TEST_F(CharacterControllerTest, SlidesDownASlopeTooSteepToStandOn) {
  floor();
  ramp(60);
  const float a = 60 * nn::kDegToRad;
  // Dropped onto the ramp two units up its surface.
  auto* ctl = player({0, 2.5f, 1 + 2 / std::tan(a) + 0.6f});
  // No move axis is held, so walking input plays no part in the way down to the floor in front of
  // the foot.
  run(3);
  EXPECT_NEAR(ctl->object().position().y, 0, 0.02f);
  EXPECT_LT(ctl->object().position().z, 1.0f);
  EXPECT_TRUE(ctl->isGrounded());
}

TEST_F(CharacterControllerTest, LookInputTurnsYawAndClampsPitch) {
  floor();
  auto* ctl = player({0, 0, 0});
  nn::GameObject* eyes = ctl->object().findChild("Eyes");
  struct Step {
    Vec2 look;
    float yaw, pitch;
  };
  // Each step adds to the one before. Yaw wraps into 0 to 360, so 30 - 60 gives 330 and 330 + 390
  // gives 0. Pitch clamps at 80 either way, and the excess is dropped: from -80, adding 80 gives
  // exactly 0.
  const Step steps[] = {{{30, 20}, 30, 20}, {{0, 100}, 30, 80}, {{-60, -300}, 330, -80}, {{390, 80}, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "look " << s.look.x << "," << s.look.y);
    world.input().addLook(s.look);
    world.frame(0.02);
    EXPECT_NEAR(ctl->yaw(), s.yaw, 1e-3f);
    EXPECT_NEAR(ctl->pitch(), s.pitch, 1e-3f);
    // The player turns, the camera pitches (up is up), and only the camera pitches.
    const float yr = s.yaw * nn::kDegToRad, pr = s.pitch * nn::kDegToRad;
    Vec3 f = ctl->object().forward();
    EXPECT_NEAR(f.x, std::sin(yr), 1e-4f);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    Vec3 cf = eyes->forward();
    // Positive controller pitch looks up, the opposite of a positive Euler x angle.
    EXPECT_NEAR(cf.y, std::sin(pr), 1e-4f);
    EXPECT_NEAR(cf.x, std::sin(yr) * std::cos(pr), 1e-4f);
  }

  ctl->inputEnabled = false;
  // Look input that arrives while input is disabled must be dropped, not stored. If it were kept,
  // it would appear in the angles checked after input is enabled again.
  world.input().addLook({45, 45});
  world.frame(0.02);
  EXPECT_NEAR(ctl->yaw(), 0, 1e-3f);
  EXPECT_NEAR(ctl->pitch(), 0, 1e-3f);

  // setLook follows the same rules as input: -100 wraps to 260 and 95 clamps to 80.
  ctl->setLook(-100, 95);
  EXPECT_NEAR(ctl->yaw(), 260, 1e-3f);
  EXPECT_NEAR(ctl->pitch(), 80, 1e-3f);
  ctl->lookSensitivity = 0.5f;
  ctl->inputEnabled = true;
  // A turn from outside is where the next look input starts from.
  ctl->object().setEulerAngles({0, 10, 0});
  // Sensitivity 0.5 halves the input: yaw goes from the outside turn of 10 to 10 + 10 = 20, and
  // pitch from 80 to 80 - 20 = 60.
  world.input().addLook({20, -40});
  world.frame(0.02);
  EXPECT_NEAR(ctl->yaw(), 20, 1e-3f);
  EXPECT_NEAR(ctl->pitch(), 60, 1e-3f);
}

TEST_F(CharacterControllerTest, ItsKinematicBodyEntersAStaticTriggerAndIgnoresItsOwnColliders) {
  floor();
  // The zone's top is at y = 1, while the held box reaches down to 1.6 - 0.3 - 0.1 = 1.2. Only the
  // capsule can touch the trigger.
  nn::GameObject* zone = box("Zone", {0, 0.5f, 3}, {2, 1, 1});  // below the held item
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->addComponent<TriggerLog>();
  auto* ctl = player({0, 0, 0}, true);
  // A held item sticking out in front: its collider joins the player's body and must not block it.
  nn::GameObject* held = world.createObject("Held", ctl->object().findChild("Eyes"));
  held->setLocalPosition({0.2f, -0.3f, 0.5f});
  held->addComponent<nn::BoxCollider>()->size = {0.2f, 0.2f, 0.4f};
  run(0.1);
  walk({0, 1});
  run(2);
  // Two seconds at speed 3 give 6 units, right through the zone. The tolerance is about one frame
  // of walking, 0.06 units.
  EXPECT_NEAR(ctl->object().position().z, 6, 0.07f);
  // Exactly one enter and one exit are expected for the whole pass, although the body stays inside
  // for many frames.
  EXPECT_EQ(zoneLog->seen, (std::vector<std::string>{"enter:Player", "exit:Player"}));
  EXPECT_TRUE(logged(nn::LogLevel::warning).empty());
}

TEST(CharacterController, ItemsWithBodiesOfTheirOwnAreSkippedByLayerElseWarnedAbout) {
  for (bool onOwnLayer : {true, false}) {
    SCOPED_TRACE(onOwnLayer ? "item on a masked-out layer" : "item on the default layer");
    Rig r;
    r.floor();
    auto* ctl = r.player({0, 0, 0});
    nn::GameObject* p = &ctl->object();
    nn::GameObject* item = r.world.createObject("Lamp", p);
    item->setLocalPosition({0, 1.2f, 0.45f});  // reaches into the capsule
    item->addComponent<nn::RigidBody>()->isKinematic = true;
    item->addComponent<nn::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    if (onOwnLayer) {
      // The item's layer and the mask have to change together: the mask removes just layer 8, so
      // the floor on the default layer still carries the player.
      item->setLayer(8);
      ctl->collisionMask = static_cast<int>(nn::kAllLayers & ~nn::layerBit(8));
    }
    r.run(0.02);
    r.walk({0, 1});
    r.run(1);
    std::vector<std::string> warnings = r.logged(nn::LogLevel::warning);
    if (onOwnLayer) {
      EXPECT_NEAR(p->position().z, 3, 0.07f);
      EXPECT_TRUE(warnings.empty());
    } else {
      EXPECT_LT(p->position().z, 0.1f) << "blocked by what it carries";
      // The item blocks it frame after frame, yet the warning must come once, with the item's path
      // and the name of the field that solves the problem.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("Player/Lamp"), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find("collisionMask"), std::string::npos) << warnings[0];
    }
  }
}

TEST_F(CharacterControllerTest, TeleportPlacesItAndClearsTheFall) {
  floor();
  nn::GameObject* zone = box("Zone", {0, 1, 5}, {4, 2, 1});
  zone->getComponent<nn::BoxCollider>()->isTrigger = true;
  auto* zoneLog = zone->addComponent<TriggerLog>();
  auto* ctl = player({0, 20, 0}, true);
  // One second of falling brings the speed to nearly 9.8 and the drop to about 5 of the 20 units,
  // so it is still in the air when teleported.
  run(1);
  ASSERT_LT(ctl->velocity().y, -8);
  ctl->teleport({0, 3, 10});
  EXPECT_EQ(ctl->object().position(), (Vec3{0, 3, 10}));
  EXPECT_EQ(ctl->velocity(), Vec3{});
  EXPECT_FALSE(ctl->isGrounded());
  world.frame(0.02);
  // The first frame gains 9.81 * 0.02 of speed and moves by that times 0.02, about 0.004 units.
  // Had the old speed survived, the drop would be around 0.2.
  EXPECT_NEAR(ctl->object().position().y, 3 - 9.81f * 0.02f * 0.02f, 1e-4f) << "falls from rest";
  EXPECT_TRUE(zoneLog->seen.empty()) << "the body jumped past the trigger";
  run(1);
  EXPECT_TRUE(ctl->isGrounded());
}

TEST_F(CharacterControllerTest, ScriptedMovesCollideAndLand) {
  floor();
  box("Wall", {0, 1, 2.5f}, {10, 2, 1});
  auto* ctl = player({0, 1, 0});
  // With gravity off, the calls to move below are the only thing that changes its position.
  ctl->gravity = 0;
  run(0.02);  // moves see the physics world as of the last step
  // The floor is only 1 unit down, so a move of 3 must stop there and count as landing.
  ctl->move({0, -3, 0});
  EXPECT_NEAR(ctl->object().position().y, 0, 0.01f);
  EXPECT_TRUE(ctl->isGrounded());
  ctl->move({0, 0, 5});
  EXPECT_NEAR(ctl->object().position().z, 2 - ctl->radius, 0.01f);
  // The part towards the wall is blocked while the full sideways unit remains.
  ctl->move({1, 0, 1});
  EXPECT_NEAR(ctl->object().position().x, 1, 0.01f) << "slides along the wall";
  EXPECT_NEAR(ctl->object().position().z, 2 - ctl->radius, 0.01f);
}

TEST_F(CharacterControllerTest, PushesItselfOutOfWhatItStartsIn) {
  floor();
  auto* ctl = player({0, -0.3f, 0});
  // A single frame has to lift it the whole 0.3 units out of the floor.
  world.frame(0.02);
  EXPECT_NEAR(ctl->object().position().y, 0, 0.01f);
  run(0.2);
  EXPECT_TRUE(ctl->isGrounded());
  EXPECT_NEAR(ctl->object().position().y, 0, 0.01f);
}

TEST_F(CharacterControllerTest, BadSettingsAreReportedOnceAndItStandsStill) {
  floor();
  auto* ctl = player({0, 1, 0});
  ctl->height = 0.5f;
  run(0.2);
  std::vector<std::string> errors = logged(nn::LogLevel::error);
  // Ten frames run with the bad height, but the error must be logged only once.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Player"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("height"), std::string::npos) << errors[0];
  // It starts 1 unit above the floor, so an exact match shows that even gravity is suspended while
  // the settings are bad.
  EXPECT_EQ(ctl->object().position(), (Vec3{0, 1, 0}));
  // Correcting the field is enough to resume; no restart or new component is needed.
  ctl->height = 1.8f;
  run(1);
  EXPECT_TRUE(ctl->isGrounded());
}

TEST_F(CharacterControllerTest, IsRegisteredWithEveryField) {
  const nn::TypeInfo* t = nn::typeRegistry().find("CharacterController");
  ASSERT_NE(t, nullptr);
  // Scene data reaches these fields by name, so each string must match its registration exactly.
  for (const char* f : {"radius", "height", "stepOffset", "slopeLimit", "walkSpeed", "gravity", "lookSensitivity",
                        "minPitch", "maxPitch", "camera", "collisionMask", "inputEnabled"})
    EXPECT_NE(t->field(f), nullptr) << f;
}

}  // namespace

#pragma once
// Rigid bodies, colliders, triggers and scene queries. Knows nothing of scene
// objects: bodies and colliders carry caller-chosen ids that come back in
// events and query results. Units are metres, seconds, kilograms and radians.
// Not thread-safe: one thread drives a world.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace nn::physics {

namespace detail {
struct WorldState;
}

/// Static: collider(s) that never move by simulation. Dynamic: simulated.
/// Kinematic: moved only by setPose, pushes dynamic bodies, is never pushed.
enum class BodyKind { Static, Dynamic, Kinematic };
enum class ShapeKind { Box, Sphere, Capsule };

/// Number of collision layers; layers are 0..kLayerCount-1.
constexpr int kLayerCount = 32;

struct ShapeDef {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{};                       // offset from the body origin, body-local
  Quat rotation{};                     // body-local
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 2.0f;                 // capsule: total height including caps, along local Y
  bool trigger = false;                // reports overlaps, never pushes anything
  uint64_t userId = 0;                 // the collider's id, reported back
};

struct BodyDef {
  BodyKind kind = BodyKind::Static;
  Vec3 position{};
  Quat rotation{};
  float mass = 1.0f;  // kg; kept for a kinematic body should it turn dynamic
  bool gravity = true;
  bool lockRotation = false;  // dynamic: never rotates from contacts
  float friction = 0.6f, restitution = 0.0f;
  float linearDamping = 0.0f, angularDamping = 0.05f;  // fraction of velocity lost per second, 0..1
  int layer = 0;                                       // 0..31
  uint64_t userId = 0;  // the body's id (the object carrying the rigid body); 0 for Static
  std::vector<ShapeDef> shapes;
};

/// Generational handle: a default or stale id is ignored safely by every call.
struct BodyId {
  uint32_t index = 0, generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

struct RayHit {
  uint64_t colliderId = 0;  // the hit shape's userId
  uint64_t bodyId = 0;      // its body's userId
  BodyId body;
  Vec3 point, normal;  // world space; normal faces the ray
  float distance = 0;  // along the ray from its origin
};

enum class ContactKind { CollisionStart, TriggerEnter, TriggerStay, TriggerExit };

/// For trigger events A is the trigger. The normal points from B towards A.
struct ContactEvent {
  ContactKind kind = ContactKind::CollisionStart;
  uint64_t colliderA = 0, bodyA = 0, colliderB = 0, bodyB = 0;
  Vec3 point, normal;  // world space; an exit repeats the last known contact
};

/// Bytes the physics engine holds on the heap now, over every world of the process (for the
/// memory breakdown of the benchmarks).
size_t physicsHeapBytes();

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Adds a body; throws std::invalid_argument naming the bad field (mass, layer, shape size).
  BodyId createBody(const BodyDef& def);
  /// Removes a body; its trigger pairs report TriggerExit at the next step.
  void destroyBody(BodyId id);
  /// True while `id` names a live body.
  bool contains(BodyId id) const;
  /// The body's kind; Static for a stale id.
  BodyKind kind(BodyId id) const;
  /// Replaces the body's colliders; pairs with removed colliders end at the next step. Throws like createBody.
  /// Shapes equal to the current ones change nothing: the body is not rebuilt and wakes nobody.
  void setShapes(BodyId id, std::vector<ShapeDef> shapes);

  /// Static: moved there. Kinematic: target for the next step, which derives its velocity
  /// and sweeps the motion so thin colliders passed through still report. Dynamic: teleported.
  void setPose(BodyId id, Vec3 position, Quat rotation);
  /// Like setPose, but a kinematic body jumps there without velocity or sweep.
  void teleport(BodyId id, Vec3 position, Quat rotation);
  /// The body origin's world pose; a stale id leaves both unchanged.
  void pose(BodyId id, Vec3& position, Quat& rotation) const;
  /// Switches between Static, Dynamic and Kinematic at run time; mass, shapes and pose are kept,
  /// a body turning dynamic starts at rest. Throws std::invalid_argument for a non-positive mass.
  void setKind(BodyId id, BodyKind kind);

  /// Dynamic only: velocity of the centre of mass in m/s; others ignore it.
  void setVelocity(BodyId id, Vec3 velocity);
  /// Centre-of-mass velocity; for a kinematic body the one derived from its last move.
  Vec3 velocity(BodyId id) const;
  /// Dynamic only, ignored when rotation is locked.
  void setAngularVelocity(BodyId id, Vec3 radPerSec);
  Vec3 angularVelocity(BodyId id) const;
  /// Dynamic only: instant change of velocity, whatever the mass.
  void addVelocityChange(BodyId id, Vec3 deltaVelocity);
  /// Wakes a sleeping dynamic body.
  void wake(BodyId id);
  /// True for a dynamic body the simulation has put to sleep.
  bool sleeping(BodyId id) const;

  void setGravityEnabled(BodyId id, bool enabled);
  /// Throws std::invalid_argument for a layer outside 0..31.
  void setLayer(BodyId id, int layer);
  /// Throws std::invalid_argument for a mass that is not a positive number.
  void setMass(BodyId id, float mass);

  /// World gravity in m/s², default (0, -9.81, 0).
  void setGravity(Vec3 gravity);
  Vec3 gravity() const;
  /// Layer matrix, symmetric, all pairs collide by default. Throws for a layer outside 0..31.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  /// Exactly one simulation step of dt seconds (dt > 0, else std::invalid_argument).
  void step(float dt);
  /// Events of the last step, ordered by pair (body creation slot, then collider id); valid until the next step.
  const std::vector<ContactEvent>& events() const;

  /// Closest hit within maxDistance along direction (any length), on layers in layerMask.
  /// A collider the ray starts inside is not hit.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = ~0u,
                                bool hitTriggers = false, BodyId ignore = {}) const;

  struct SweepHit {
    float fraction = 0;  // 0..1 of the way from `from` to `to`
    Vec3 point, normal;  // normal points back at the capsule
    uint64_t colliderId = 0;
  };
  /// Moves an upright capsule (height includes the caps) from `from` to `to` (its centre) and
  /// returns the closest non-trigger hit. Surfaces the motion leaves or slides along are skipped.
  std::optional<SweepHit> sweepCapsule(float radius, float height, Vec3 from, Vec3 to, uint32_t layerMask,
                                       BodyId ignore = {}) const;
  /// Ids of non-trigger colliders an upright capsule at `center` penetrates (touching alone does not
  /// count), ascending, each once.
  std::vector<uint64_t> overlapCapsule(float radius, float height, Vec3 center, uint32_t layerMask,
                                       BodyId ignore = {}) const;

  /// Number of live bodies.
  size_t bodyCount() const;

 private:
  std::unique_ptr<detail::WorldState> s_;
};

}  // namespace nn::physics

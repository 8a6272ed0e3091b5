#pragma once
// State shared by the physics .cpp files. Bullet classes are only declared
// here so that its headers stay inside the .cpp files.
#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
struct btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btVector3;
struct btOverlapFilterCallback;

namespace nn::physics::detail {

btVector3 toBt(Vec3 v);
btQuaternion toBt(Quat q);
btTransform toBt(Vec3 position, Quat rotation);
Vec3 fromBt(const btVector3& v);
Quat fromBt(const btQuaternion& q);

/// One collider as contact tracking sees it; children sharing a userId are one collider.
struct ColliderKey {
  uint32_t index = 0, generation = 0;  // the body's slot
  uint64_t userId = 0;
  bool trigger = false;
  auto operator<=>(const ColliderKey&) const = default;
};

/// A touching pair: for trigger pairs `a` is the trigger, otherwise a < b.
struct PairKey {
  ColliderKey a, b;
  auto operator<=>(const PairKey&) const = default;
};

struct PairState {
  bool trigger = false;
  uint64_t colliderA = 0, bodyA = 0, colliderB = 0, bodyB = 0;
  Vec3 point, normal;  // normal from B towards A
  float distance = 0;  // of the deepest point seen this step
};

struct TouchingPair {
  PairKey key;
  PairState state;
};

struct Body {
  Body();
  ~Body();

  uint32_t index = 0, generation = 0;
  BodyKind kind = BodyKind::Static;
  uint64_t userId = 0;
  int layer = 0;
  float mass = 1;
  bool gravity = true, lockRotation = false;
  float friction = 0.6f, restitution = 0, linearDamping = 0, angularDamping = 0.05f;
  std::vector<ShapeDef> shapes;

  // Frame of the simulated object (centre of mass on principal axes), body-local.
  Vec3 comPosition;
  Quat comRotation;
  Vec3 unitInertia{0.1f, 0.1f, 0.1f};  // principal inertia per kg

  // Per compound child, in child order: the collider id and its smallest half size.
  std::vector<uint64_t> solidIds, triggerIds;
  std::vector<float> solidSizes, triggerSizes;

  // Declared in destruction-safe order: objects go before the shapes they use.
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btCompoundShape> solidCompound, triggerCompound;  // null where one child is used bare
  // What the objects collide with: the compound, or its only child when that sits at the object's
  // origin (a bare shape skips Bullet's compound layer, which costs more than the narrowphase itself).
  btCollisionShape* solidShape = nullptr;
  btCollisionShape* triggerShape = nullptr;
  std::unique_ptr<btCollisionObject> solid;    // a btRigidBody unless Static
  std::unique_ptr<btCollisionObject> trigger;  // follows `solid`; null without trigger shapes

  bool sweepPending = false;  // kinematic moved by setPose since the last step

  btRigidBody* rigid() const;
  BodyId id() const { return {index, generation}; }
  /// `child` as Bullet reports it: the compound child, or -1 for a bare shape.
  uint64_t colliderId(bool trigger, int child) const;
  ColliderKey key(bool trigger, int child) const { return {index, generation, colliderId(trigger, child), trigger}; }
};

Body* bodyOf(const btCollisionObject* object);
bool isTriggerObject(const btCollisionObject* object);

/// Children of an object's shape: a compound's, or a bare shape as child 0 at the object's origin.
int childCount(const btCollisionShape* shape);
const btCollisionShape* childShape(const btCollisionShape* shape, int child);
btTransform childTransform(const btCollisionShape* shape, int child);

/// A contact the sweep of a moving kinematic child found along its path.
struct SweptContact {
  const btCollisionObject* self = nullptr;
  int selfChild = -1;
  const btCollisionObject* other = nullptr;
  int otherChild = -1;
  Vec3 point, normal;  // normal from `other` towards `self`
};

struct WorldState {
  WorldState();
  ~WorldState();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::vector<std::unique_ptr<Body>> slots;  // null where free
  std::vector<uint32_t> generations;         // per slot, of its current or next body
  std::vector<uint32_t> freeSlots;
  size_t liveBodies = 0;

  std::array<uint32_t, kLayerCount> layerMasks{};  // bit j of entry i: layers i and j collide
  Vec3 gravity{0, -9.81f, 0};

  std::vector<TouchingPair> pairs;      // touching at the end of the last step, ordered by key, each once
  std::vector<TouchingPair> nextPairs;  // the step's candidates; kept for its capacity
  std::vector<ContactEvent> events;

  Body* find(BodyId id) const;
  /// Whether two world objects may touch at all: layers, kinds, triggers, same body.
  bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
};

/// Layer mask, trigger choice and an ignored body, shared by every query.
struct QueryFilter {
  uint32_t layerMask = ~0u;
  bool triggers = false;
  const Body* ignore = nullptr;
  bool accepts(const btCollisionObject* object) const;
};

// physics_shapes.cpp
/// Throws std::invalid_argument naming `where`, the body id, the shape index and the bad field.
void validateShapes(const std::vector<ShapeDef>& shapes, const char* where, uint64_t bodyUserId);
/// Builds the body's child shapes, compounds, ids and mass frame from body.shapes and body.kind.
void buildShapes(Body& body);

// physics_contacts.cpp
std::unique_ptr<btCollisionDispatcher> makeDispatcher(WorldState& state);
std::unique_ptr<btOverlapFilterCallback> makeOverlapFilter(WorldState& state);
/// Sweeps kinematic bodies moved since the last step far enough to skip over a collider.
std::vector<SweptContact> sweepMovedKinematics(WorldState& state);
/// Rebuilds the touching pairs from the narrowphase and swept contacts and emits the step's events.
void updateContacts(WorldState& state, const std::vector<SweptContact>& swept);

}  // namespace nn::physics::detail

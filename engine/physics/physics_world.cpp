// Bodies and their Bullet objects: creation, rebuilds, poses, velocities and the step.
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/physics/physics_internal.h"

namespace nn::physics {
namespace {

// Bullet's allocations pass through here, each with its size in front, so that what it holds can
// be told. Installed before main, when Bullet has allocated nothing yet, and never changed.
std::atomic<size_t> gPhysicsBytes{0};
constexpr size_t kSizeHeader = 16;  // keeps malloc's alignment for what follows

// Each block is malloced 16 bytes larger than asked, and the requested size is written at its
// start. A request for 100 bytes mallocs 116, adds 100 to the counter and returns the address 16
// bytes in. A failed malloc returns null and counts nothing.
void* countedAlloc(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kSizeHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  gPhysicsBytes.fetch_add(size, std::memory_order_relaxed);
  return block + kSizeHeader;
}

// Only takes pointers made by countedAlloc: it steps back over the header to read the size,
// subtracts it and frees the address malloc returned.
void countedFree(void* p) {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kSizeHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  gPhysicsBytes.fetch_sub(size, std::memory_order_relaxed);
  std::free(block);
}

// The bool exists to run the lambda during static initialisation. Swapping the functions later
// would hand countedFree blocks that have no header in front.
const bool gCounting = [] {
  btAlignedAllocSetCustom(countedAlloc, countedFree);
  return true;
}();

}  // namespace

// Counts the sizes asked for, without the headers. Relaxed order is enough because no other data
// is published through the counter.
size_t physicsHeapBytes() { return gCounting ? gPhysicsBytes.load(std::memory_order_relaxed) : 0; }

namespace detail {

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

Body::Body() = default;
Body::~Body() = default;

// A static body's solid is a plain btCollisionObject, so the cast holds only while kind matches
// the object that was built. setKind changes kind before the rebuild, so this must not be called
// until createObjects has run.
btRigidBody* Body::rigid() const { return kind == BodyKind::Static ? nullptr : static_cast<btRigidBody*>(solid.get()); }

// Maps a Bullet child index to the collider's userId, or 0 when nothing matches. A negative index
// is accepted only if there is one collider: with ids {7}, child -1 gives 7; with {7, 9}, child 1
// gives 9 and child -1 gives 0.
uint64_t Body::colliderId(bool isTrigger, int child) const {
  const auto& ids = isTrigger ? triggerIds : solidIds;
  if (child < 0 && ids.size() == 1) return ids[0];
  return child >= 0 && static_cast<size_t>(child) < ids.size() ? ids[static_cast<size_t>(child)] : 0;
}

Body* bodyOf(const btCollisionObject* object) { return static_cast<Body*>(object->getUserPointer()); }
// Solid and trigger objects of a body share the same user pointer, so createObjects tells them
// apart with user index 2: 0 for solid, 1 for trigger.
bool isTriggerObject(const btCollisionObject* object) { return object->getUserIndex2() == 1; }

// A plain shape counts as its own single child, with an identity transform, so callers can treat
// simple and compound shapes alike.
int childCount(const btCollisionShape* shape) {
  return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes() : 1;
}

const btCollisionShape* childShape(const btCollisionShape* shape, int child) {
  return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getChildShape(child) : shape;
}

btTransform childTransform(const btCollisionShape* shape, int child) {
  return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getChildTransform(child)
                             : btTransform::getIdentity();
}

// Bullet's world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so
// they are built first and must outlive it. The overlap filter goes in before the first body is
// added, so that no pair is formed without it.
WorldState::WorldState() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = makeDispatcher(*this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  filter = makeOverlapFilter(*this);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(toBt(gravity));
  // Static colliders only move through setPose, which refreshes their bounds itself.
  world->setForceUpdateAllAabbs(false);
  layerMasks.fill(~0u);
}

// The world holds raw pointers to the bodies' objects, so these are taken out before the slots
// free them.
WorldState::~WorldState() {
  for (auto& body : slots) {
    if (!body) continue;
    if (body->trigger) world->removeCollisionObject(body->trigger.get());
    world->removeCollisionObject(body->solid.get());
  }
  slots.clear();
}

// Resolves a handle to its body, or null for a default, out-of-range or stale id. If slot 3 held
// generation 1 and was reused as generation 2, the id {3, 1} no longer matches.
Body* WorldState::find(BodyId id) const {
  if (!id || id.index >= slots.size()) return nullptr;
  Body* b = slots[id.index].get();
  return b && b->generation == id.generation ? b : nullptr;
}

}  // namespace detail

using namespace detail;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

void checkLayer(int layer, const char* where) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::invalid_argument(fmt::format("{}: layer {} is outside 0..{}", where, layer, kLayerCount - 1));
}

// Written as !(mass > 0) so that NaN, which fails every comparison, is rejected along with zero
// and negative values.
void checkMass(float mass, const char* where, uint64_t userId) {
  if (!(mass > 0) || !std::isfinite(mass))
    throw std::invalid_argument(fmt::format("{}: body {}: mass must be positive, got {}", where, userId, mass));
}

void checkPose(Vec3 position, Quat rotation, const char* where, uint64_t userId) {
  if (!finite(position) || !finite(rotation))
    throw std::invalid_argument(fmt::format("{}: body {}: pose is not finite", where, userId));
}

// Compares exactly, including fields the kind doesn't use: a box whose radius alone differs still
// counts as changed.
bool sameShape(const ShapeDef& a, const ShapeDef& b) {
  return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation && a.halfExtents == b.halfExtents &&
         a.radius == b.radius && a.height == b.height && a.trigger == b.trigger && a.userId == b.userId;
}

// Order matters, since the lists are compared position by position; lists of different length are
// unequal.
bool sameShapes(const std::vector<ShapeDef>& a, const std::vector<ShapeDef>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameShape);
}

// Bullet places a body by its centre of mass, callers by its origin. This is the centre-of-mass
// frame as seen from the origin, so Bullet pose = origin pose * comFrame.
btTransform comFrame(const Body& b) { return toBt(b.comPosition, b.comRotation); }

// Undoes comFrame. With comPosition (0, 1, 0), no rotation and the origin at (5, 0, 0), Bullet
// holds (5, 1, 0) and this returns (5, 0, 0).
btTransform originPose(const Body& b) { return b.solid->getWorldTransform() * comFrame(b).inverse(); }

// Bounds that start inverted, so the first add replaces them and adding an empty box changes
// nothing. Objects without a broadphase handle are not in the world and add nothing.
struct Aabb {
  btVector3 min{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
  btVector3 max{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  void add(const btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    min.setMin(o->getBroadphaseHandle()->m_aabbMin);
    max.setMax(o->getBroadphaseHandle()->m_aabbMax);
  }
  void add(const Aabb& o) {
    min.setMin(o.min);
    max.setMax(o.max);
  }
  bool empty() const { return min.x() > max.x(); }
};

// Reads the bounds stored in the broadphase, so call it while the objects are in the world: before
// removeObjects for the old place, after adding or refreshing for the new one.
Aabb bodyAabb(const Body& b) {
  Aabb box;
  box.add(b.solid.get());
  box.add(b.trigger.get());
  return box;
}

// Bullet leaves bodies asleep when what they rest on moves or vanishes.
void wakeAround(WorldState& s, const Aabb& box) {
  if (box.empty()) return;
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // Trigger objects carry the static or kinematic flag as well, so they are passed over and
      // keep the state setActivation gave them.
      if (!o->isStaticOrKinematicObject()) o->activate(true);
      return true;
    }
  } waker;
  s.broadphase->aabbTest(box.min, box.max, waker);
}

// Runs after the objects are added, because addRigidBody puts bodies with the static flag to
// sleep, and Bullet sets that flag on mass 0, which kinematic bodies have. A sleeping kinematic
// body would get no velocity from its moves. The state is forced because plain setActivationState
// cannot leave DISABLE_DEACTIVATION.
void setActivation(Body& b) {
  const int state = b.kind == BodyKind::Static      ? ISLAND_SLEEPING
                    : b.kind == BodyKind::Kinematic ? DISABLE_DEACTIVATION
                                                    : ACTIVE_TAG;
  b.solid->forceActivationState(state);
  // Trigger objects follow their body by hand and must stay awake to report overlaps.
  if (b.trigger) b.trigger->forceActivationState(b.kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

void addObjects(WorldState& s, Body& b) {
  // The group is the single bit of the body's layer and the mask is that layer's row of the
  // matrix: layer 3 gives group 8. The shift is unsigned so that layer 31 works too.
  const int group = static_cast<int>(1u << b.layer);
  const int mask = static_cast<int>(s.layerMasks[static_cast<size_t>(b.layer)]);
  if (btRigidBody* rb = b.rigid()) {
    s.world->addRigidBody(rb, group, mask);
  } else {
    s.world->addCollisionObject(b.solid.get(), group, mask);
  }
  if (b.trigger) s.world->addCollisionObject(b.trigger.get(), group, mask);
  setActivation(b);
}

// Only takes the objects out of the world; they stay alive, so readd can put the same ones back
// with their velocities.
void removeObjects(WorldState& s, Body& b) {
  if (b.trigger) s.world->removeCollisionObject(b.trigger.get());
  if (b.solid) s.world->removeCollisionObject(b.solid.get());
}

// Sets the body's own acceleration, zero when its gravity is off. Bodies that aren't dynamic are
// skipped, so this is run again when one turns dynamic.
void applyGravity(const WorldState& s, Body& b) {
  if (b.kind != BodyKind::Dynamic) return;
  b.rigid()->setGravity(b.gravity ? toBt(s.gravity) : btVector3(0, 0, 0));
}

// Creates the Bullet objects for the body's kind and shapes with its origin at `origin`.
void createObjects(WorldState& s, Body& b, const btTransform& origin, const btVector3& linear,
                   const btVector3& angular) {
  // Shapes come first, since the objects below are built on them. The pose is composed from the
  // origin with the current comFrame, so the origin stays put even if new shapes shift the centre
  // of mass.
  buildShapes(b);
  const btTransform pose = origin * comFrame(b);
  if (b.kind == BodyKind::Static) {
    b.solid = std::make_unique<btCollisionObject>();
    b.solid->setCollisionShape(b.solidShape);
    b.solid->setWorldTransform(pose);
    b.solid->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  } else {
    const bool dynamic = b.kind == BodyKind::Dynamic;
    // unitInertia is for 1 kg and scales with mass: 0.4 at 5 kg gives 2. Bullet reads zero inertia
    // as infinite, which stops contacts from turning a locked body.
    const btVector3 inertia = dynamic && !b.lockRotation ? toBt(b.unitInertia * b.mass) : btVector3(0, 0, 0);
    // Mass 0 gives a kinematic body zero inverse mass, so no impulse moves it. There is no motion
    // state, so the pose comes from m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? b.mass : 0, nullptr, b.solidShape, inertia);
    info.m_startWorldTransform = pose;
    info.m_linearDamping = b.linearDamping;
    info.m_angularDamping = b.angularDamping;
    auto rb = std::make_unique<btRigidBody>(info);
    if (dynamic) {
      // Without this flag, adding the body to the world would overwrite the gravity chosen by
      // applyGravity with the world's.
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      if (b.lockRotation) rb->setAngularFactor(0);
      rb->setLinearVelocity(linear);
      rb->setAngularVelocity(b.lockRotation ? btVector3(0, 0, 0) : angular);
    } else {
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    b.solid = std::move(rb);
  }
  b.solid->setFriction(b.friction);
  b.solid->setRestitution(b.restitution);
  // The body lives behind a unique_ptr, so this address stays valid when the slots vector grows.
  b.solid->setUserPointer(&b);
  b.solid->setUserIndex2(0);

  if (b.triggerShape) {
    b.trigger = std::make_unique<btCollisionObject>();
    b.trigger->setCollisionShape(b.triggerShape);
    b.trigger->setWorldTransform(pose);
    // No contact response lets overlaps be found without pushing anything. The trigger of a
    // dynamic body is flagged kinematic, because step copies its pose from the solid instead of
    // simulating it.
    b.trigger->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (b.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT));
    b.trigger->setUserPointer(&b);
    b.trigger->setUserIndex2(1);
  }
  applyGravity(s, b);
  addObjects(s, b);
}

// Frees users before what they use: the objects point to the shapes, and the compounds point to
// their children. The objects must already be out of the world.
void destroyObjects(Body& b) {
  b.trigger.reset();
  b.solid.reset();
  b.triggerShape = b.solidShape = nullptr;
  b.triggerCompound.reset();
  b.solidCompound.reset();
  b.childShapes.clear();
}

// Recreates the body's objects after a change of kind or shapes; keeps its pose and motion.
void rebuild(WorldState& s, Body& b, const btVector3& linear, const btVector3& angular) {
  // The origin and the old bounds are read while the old objects still exist and are in the world.
  const btTransform origin = originPose(b);
  Aabb box = bodyAabb(b);
  removeObjects(s, b);
  destroyObjects(b);
  createObjects(s, b, origin, linear, angular);
  // Covers old and new bounds, so both bodies that lost their support and bodies the new shape
  // reaches wake up.
  box.add(bodyAabb(b));
  wakeAround(s, box);
}

// Re-adds the body so the broadphase re-filters its pairs after a layer change.
void readd(WorldState& s, Body& b) {
  removeObjects(s, b);
  addObjects(s, b);
  wakeAround(s, bodyAabb(b));
}

// Lets queries find the body at its new place before the next step.
void refreshAabbs(WorldState& s, Body& b) {
  s.world->updateSingleAabb(b.solid.get());
  if (b.trigger) s.world->updateSingleAabb(b.trigger.get());
}

// Shared by setPose and teleport, which differ only in `sweep`, and that matters only for
// kinematic bodies. The old bounds are taken before the move, so that a static body also wakes
// what rested on it at its former place.
void movePose(WorldState& s, Body& b, Vec3 position, Quat rotation, bool sweep) {
  const btTransform pose = toBt(position, rotation.normalized()) * comFrame(b);
  const Aabb before = bodyAabb(b);
  b.solid->setWorldTransform(pose);
  if (b.trigger) b.trigger->setWorldTransform(pose);
  switch (b.kind) {
    case BodyKind::Static: {
      refreshAabbs(s, b);
      Aabb box = before;
      box.add(bodyAabb(b));
      wakeAround(s, box);
      break;
    }
    case BodyKind::Kinematic:
      // The step derives the velocity from the last stepped pose (the interpolation transform).
      if (sweep) {
        b.sweepPending = true;
      } else {
        // Making the last stepped pose equal to the new one leaves no motion to derive. A 1 m jump
        // at dt 0.02 would otherwise read as 50 m/s.
        b.solid->setInterpolationWorldTransform(pose);
      }
      refreshAabbs(s, b);
      break;
    case BodyKind::Dynamic:
      // Velocity is kept across the move. Activating the body keeps one that was asleep from
      // hanging where it was put.
      b.solid->setInterpolationWorldTransform(pose);
      b.solid->activate(true);
      refreshAabbs(s, b);
      break;
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<WorldState>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDef& def) {
  constexpr const char* where = "PhysicsWorld::createBody";
  if (def.kind != BodyKind::Static && def.kind != BodyKind::Dynamic && def.kind != BodyKind::Kinematic)
    throw std::invalid_argument(
        fmt::format("{}: body {}: unknown kind {}", where, def.userId, static_cast<int>(def.kind)));
  checkLayer(def.layer, where);
  // A static body's mass isn't checked here, which is why setKind checks it when the body leaves
  // Static.
  if (def.kind != BodyKind::Static) checkMass(def.mass, where, def.userId);
  checkPose(def.position, def.rotation, where, def.userId);
  if (!(def.friction >= 0) || !std::isfinite(def.friction))
    throw std::invalid_argument(
        fmt::format("{}: body {}: friction must be 0 or more, got {}", where, def.userId, def.friction));
  auto checkRange = [&](float v, const char* field) {
    // The negated form also rejects NaN.
    if (!(v >= 0 && v <= 1))
      throw std::invalid_argument(fmt::format("{}: body {}: {} must be in 0..1, got {}", where, def.userId, field, v));
  };
  checkRange(def.restitution, "restitution");
  checkRange(def.linearDamping, "linearDamping");
  checkRange(def.angularDamping, "angularDamping");
  validateShapes(def.shapes, where, def.userId);

  // Every check on the def is done by now, so a rejected one takes no slot. The most recently
  // freed slot is reused first; a new slot starts at generation 1, because 0 marks the null id.
  uint32_t index;
  if (!s_->freeSlots.empty()) {
    index = s_->freeSlots.back();
    s_->freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(s_->slots.size());
    s_->slots.emplace_back();
    s_->generations.push_back(1);
  }
  auto body = std::make_unique<Body>();
  // The reference stays valid after the unique_ptr moves into its slot, since the Body itself
  // doesn't move.
  Body& b = *body;
  b.index = index;
  b.generation = s_->generations[index];
  b.kind = def.kind;
  b.userId = def.userId;
  b.layer = def.layer;
  b.mass = def.mass;
  b.gravity = def.gravity;
  b.lockRotation = def.lockRotation;
  b.friction = def.friction;
  b.restitution = def.restitution;
  b.linearDamping = def.linearDamping;
  b.angularDamping = def.angularDamping;
  b.shapes = def.shapes;
  s_->slots[index] = std::move(body);
  ++s_->liveBodies;

  createObjects(*s_, b, toBt(def.position, def.rotation.normalized()), btVector3(0, 0, 0), btVector3(0, 0, 0));
  if (b.kind == BodyKind::Static) wakeAround(*s_, bodyAabb(b));
  return b.id();
}

void PhysicsWorld::destroyBody(BodyId id) {
  Body* b = s_->find(id);
  if (!b) return;
  // Bounds must be read before removal, and neighbours are woken after it, so the search can't
  // meet the dying body.
  const Aabb box = bodyAabb(*b);
  removeObjects(*s_, *b);
  wakeAround(*s_, box);
  s_->slots[id.index].reset();
  uint32_t& gen = s_->generations[id.index];
  // Bumping the generation makes old ids stale. It wraps from UINT32_MAX to 1, skipping the 0 of
  // the null id.
  gen = gen == UINT32_MAX ? 1 : gen + 1;
  s_->freeSlots.push_back(id.index);
  --s_->liveBodies;
}

bool PhysicsWorld::contains(BodyId id) const { return s_->find(id) != nullptr; }

BodyKind PhysicsWorld::kind(BodyId id) const {
  const Body* b = s_->find(id);
  return b ? b->kind : BodyKind::Static;
}

void PhysicsWorld::setShapes(BodyId id, std::vector<ShapeDef> shapes) {
  Body* b = s_->find(id);
  if (!b) return;
  // Checked before anything changes, so a throw leaves the current colliders in place.
  validateShapes(shapes, "PhysicsWorld::setShapes", b->userId);
  if (sameShapes(b->shapes, shapes)) return;
  b->shapes = std::move(shapes);
  btRigidBody* rb = b->rigid();
  // Mixing a reference with a temporary makes the conditional yield copies, so the velocities
  // outlive the rigid body that rebuild destroys.
  rebuild(*s_, *b, rb ? rb->getLinearVelocity() : btVector3(0, 0, 0),
          rb ? rb->getAngularVelocity() : btVector3(0, 0, 0));
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
  Body* b = s_->find(id);
  if (!b) return;
  checkPose(position, rotation, "PhysicsWorld::setPose", b->userId);
  movePose(*s_, *b, position, rotation, true);
}

void PhysicsWorld::teleport(BodyId id, Vec3 position, Quat rotation) {
  Body* b = s_->find(id);
  if (!b) return;
  checkPose(position, rotation, "PhysicsWorld::teleport", b->userId);
  movePose(*s_, *b, position, rotation, false);
}

void PhysicsWorld::pose(BodyId id, Vec3& position, Quat& rotation) const {
  const Body* b = s_->find(id);
  if (!b) return;
  const btTransform t = originPose(*b);
  position = fromBt(t.getOrigin());
  rotation = fromBt(t.getRotation());
}

void PhysicsWorld::setKind(BodyId id, BodyKind kind) {
  Body* b = s_->find(id);
  if (!b || b->kind == kind) return;
  if (kind != BodyKind::Static && kind != BodyKind::Dynamic && kind != BodyKind::Kinematic)
    throw std::invalid_argument(
        fmt::format("PhysicsWorld::setKind: body {}: unknown kind {}", b->userId, static_cast<int>(kind)));
  if (kind != BodyKind::Static) checkMass(b->mass, "PhysicsWorld::setKind", b->userId);
  // Set before the rebuild, because createObjects picks the object type from it. A pending sweep
  // belongs to the old kinematic state and is dropped.
  b->kind = kind;
  b->sweepPending = false;
  // A kinematic body's derived velocity can be huge after a jump; the new dynamic body starts at rest.
  rebuild(*s_, *b, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

// Non-finite input is ignored here, whereas setPose throws. The body is woken because Bullet
// doesn't move sleeping ones.
void PhysicsWorld::setVelocity(BodyId id, Vec3 velocity) {
  Body* b = s_->find(id);
  if (!b || b->kind != BodyKind::Dynamic || !finite(velocity)) return;
  b->rigid()->setLinearVelocity(toBt(velocity));
  b->rigid()->activate(true);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  const Body* b = s_->find(id);
  return b && b->rigid() ? fromBt(b->rigid()->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 radPerSec) {
  Body* b = s_->find(id);
  // Bullet's angular factor limits impulses, not a velocity set directly, so a locked body has to
  // be turned away here.
  if (!b || b->kind != BodyKind::Dynamic || b->lockRotation || !finite(radPerSec)) return;
  b->rigid()->setAngularVelocity(toBt(radPerSec));
  b->rigid()->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const Body* b = s_->find(id);
  return b && b->rigid() ? fromBt(b->rigid()->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::addVelocityChange(BodyId id, Vec3 deltaVelocity) {
  Body* b = s_->find(id);
  if (!b || b->kind != BodyKind::Dynamic || !finite(deltaVelocity)) return;
  b->rigid()->setLinearVelocity(b->rigid()->getLinearVelocity() + toBt(deltaVelocity));
  b->rigid()->activate(true);
}

void PhysicsWorld::wake(BodyId id) {
  Body* b = s_->find(id);
  if (b && b->kind == BodyKind::Dynamic) b->solid->activate(true);
}

bool PhysicsWorld::sleeping(BodyId id) const {
  const Body* b = s_->find(id);
  // The kind check matters: static bodies are held in ISLAND_SLEEPING too and would otherwise
  // report as sleeping.
  return b && b->kind == BodyKind::Dynamic && b->solid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::setGravityEnabled(BodyId id, bool enabled) {
  Body* b = s_->find(id);
  if (!b || b->gravity == enabled) return;
  // Stored for every kind, so a body that later turns dynamic gets it through createObjects.
  b->gravity = enabled;
  applyGravity(*s_, *b);
  if (b->kind == BodyKind::Dynamic) b->solid->activate(true);
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  // Checked before the lookup, so a bad layer throws even for a stale id.
  checkLayer(layer, "PhysicsWorld::setLayer");
  Body* b = s_->find(id);
  if (!b || b->layer == layer) return;
  b->layer = layer;
  readd(*s_, *b);
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  Body* b = s_->find(id);
  if (!b) return;
  checkMass(mass, "PhysicsWorld::setMass", b->userId);
  // Kept for every kind; createObjects uses it once the body turns dynamic.
  b->mass = mass;
  if (b->kind != BodyKind::Dynamic) return;
  btRigidBody* rb = b->rigid();
  // setMassProps also rescales the gravity force from the stored acceleration, so applyGravity
  // needn't run again. The world-space inertia is separate and is refreshed by the next call.
  rb->setMassProps(mass, b->lockRotation ? btVector3(0, 0, 0) : toBt(b->unitInertia * mass));
  rb->updateInertiaTensor();
  rb->activate(true);
}

void PhysicsWorld::setGravity(Vec3 gravity) {
  if (!finite(gravity)) throw std::invalid_argument("PhysicsWorld::setGravity: gravity is not finite");
  s_->gravity = gravity;
  s_->world->setGravity(toBt(gravity));
  // Dynamic bodies opt out of the world's gravity, so each gets the new value here, and sleepers
  // are woken to feel it.
  for (auto& b : s_->slots) {
    if (!b || b->kind != BodyKind::Dynamic) continue;
    applyGravity(*s_, *b);
    b->solid->activate(true);
  }
}

Vec3 PhysicsWorld::gravity() const { return s_->gravity; }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  checkLayer(a, "PhysicsWorld::setLayersCollide");
  checkLayer(b, "PhysicsWorld::setLayersCollide");
  if (layersCollide(a, b) == collide) return;
  // Run for both rows to keep the matrix symmetric: for layers 2 and 5, row 2 changes bit 5 and
  // row 5 changes bit 2.
  auto set = [&](int row, int col) {
    uint32_t& m = s_->layerMasks[static_cast<size_t>(row)];
    m = collide ? (m | (1u << col)) : (m & ~(1u << col));
  };
  set(a, b);
  set(b, a);
  // Every affected pair has a body on layer a; re-adding those re-filters them.
  for (auto& body : s_->slots)
    if (body && body->layer == a) readd(*s_, *body);
}

// An out-of-range layer gives false instead of throwing as setLayersCollide does.
bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (s_->layerMasks[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt))
    throw std::invalid_argument(fmt::format("PhysicsWorld::step: dt must be a positive number of seconds, got {}", dt));
  // Must precede stepSimulation, which replaces the last stepped pose of kinematic bodies with the
  // current one and so loses where the move began.
  const std::vector<SweptContact> swept = sweepMovedKinematics(*s_);
  // Zero substeps selects Bullet's variable step: it advances once by dt and carries no remainder
  // over to the next call.
  s_->world->stepSimulation(dt, 0, dt);
  for (auto& b : s_->slots) {
    if (!b) continue;
    b->sweepPending = false;
    // Triggers of static and kinematic bodies were already moved by movePose; only simulated ones
    // must catch up here, before the bounds are refreshed.
    if (b->trigger && b->kind == BodyKind::Dynamic) b->trigger->setWorldTransform(b->solid->getWorldTransform());
  }
  // Bullet refreshes bounds before integrating; refresh again so queries see the new poses.
  s_->world->updateAabbs();
  updateContacts(*s_, swept);
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return s_->events; }

size_t PhysicsWorld::bodyCount() const { return s_->liveBodies; }

}  // namespace nn::physics

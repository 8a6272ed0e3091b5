/*
 * Passes the component's velocity calls on to its body in the physics world. Each call runs sync()
 * first and only then looks up the body's handle, so the handle reflects the synced state.
 * Enabling and disabling add the component to the physics system and remove it.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace nn {

namespace {
// The key packs the generation above the index: 0x0000000200000005 is index 5, generation 2. Key 0
// becomes the null id, which PhysicsWorld ignores.
physics::BodyId idOf(const RigidBody& b, PhysicsSystem& ps) {
  std::uint64_t key = ps.bodyKey(b);
  return key ? physics::BodyId{static_cast<std::uint32_t>(key & 0xffffffffu), static_cast<std::uint32_t>(key >> 32)}
             : physics::BodyId{};
}
}  // namespace

Vec3 RigidBody::velocity() const {
  PhysicsSystem& ps = world().physics();
  ps.sync();
  return ps.raw().velocity(idOf(*this, ps));
}

void RigidBody::setVelocity(Vec3 v) {
  PhysicsSystem& ps = world().physics();
  ps.sync();
  ps.raw().setVelocity(idOf(*this, ps), v);
}

Vec3 RigidBody::angularVelocity() const {
  PhysicsSystem& ps = world().physics();
  ps.sync();
  return ps.raw().angularVelocity(idOf(*this, ps));
}

void RigidBody::setAngularVelocity(Vec3 w) {
  PhysicsSystem& ps = world().physics();
  ps.sync();
  ps.raw().setAngularVelocity(idOf(*this, ps), w);
}

void RigidBody::addVelocityChange(Vec3 dv) {
  PhysicsSystem& ps = world().physics();
  ps.sync();
  ps.raw().addVelocityChange(idOf(*this, ps), dv);
}

void RigidBody::setKinematic(bool kinematic) {
  isKinematic = kinematic;
  world().physics().sync();
}

void RigidBody::onEnable() { world().physics().add(*this); }
void RigidBody::onDisable() { world().physics().remove(*this); }

}  // namespace nn

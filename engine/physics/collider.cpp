/*
 * Turns collider components into shape descriptions for the physics world. Enabling one adds it to
 * the physics system and disabling removes it. Each shapeDef applies the absolute scale, so
 * mirrored objects keep positive sizes, and clamps tiny results.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace nn {

namespace {
Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
float largest(Vec3 s) { return std::max(s.x, std::max(s.y, s.z)); }
}  // namespace

// Inactive or disabled bodies are skipped, so one further up the parent chain can be picked
// instead.
RigidBody* Collider::attachedBody() const {
  for (const GameObject* o = &object(); o; o = o->parent())
    for (RigidBody* b : o->getComponents<RigidBody>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

void Collider::onEnable() { world().physics().add(*this); }
void Collider::onDisable() { world().physics().remove(*this); }

physics::ShapeDef BoxCollider::shapeDef(Vec3 scale) const {
  physics::ShapeDef d;
  d.kind = physics::ShapeKind::Box;
  Vec3 s = absScale(scale);
  // Keep a sliver of thickness so a flat box (a floor quad) still collides.
  d.halfExtents = {std::max(1e-3f, size.x * s.x * 0.5f), std::max(1e-3f, size.y * s.y * 0.5f),
                   std::max(1e-3f, size.z * s.z * 0.5f)};
  return d;
}

physics::ShapeDef SphereCollider::shapeDef(Vec3 scale) const {
  physics::ShapeDef d;
  d.kind = physics::ShapeKind::Sphere;
  // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
  d.radius = std::max(1e-3f, radius * largest(absScale(scale)));
  return d;
}

physics::ShapeDef CapsuleCollider::shapeDef(Vec3 scale) const {
  physics::ShapeDef d;
  d.kind = physics::ShapeKind::Capsule;
  Vec3 s = absScale(scale);
  d.radius = std::max(1e-3f, radius * std::max(s.x, s.z));
  // Never shorter than its two caps: radius 0.5, height 2 at scale (3, 1, 1) give radius 1.5,
  // height 3.
  d.height = std::max(2 * d.radius, height * s.y);
  return d;
}

}  // namespace nn

#pragma once
// Collider components. A collider joins the rigid body on its own object or the
// nearest ancestor; without one it is a static collider of its own object.
// Sizes are in the object's local units and follow its scale.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

namespace physics {
struct ShapeDef;
}
class RigidBody;

class Collider : public Component {
 public:
  /// Reports overlaps (trigger enter/stay/exit) and never pushes anything.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, local units.
  Vec3 center{};

  /// The rigid body this collider moves with, or null for a static collider.
  RigidBody* attachedBody() const;
  /// Id the physics world reports for this collider (0 while not in the world).
  std::uint64_t colliderId() const { return id_; }
  /// The shape in the object's frame, sizes already scaled by `scale` (absolute values).
  virtual physics::ShapeDef shapeDef(Vec3 scale) const = 0;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  // The fields that size the shape, unscaled, for the physics system's per-step change check.
  virtual Vec3 sizeFields() const = 0;
  std::uint64_t id_ = 0;
};

class BoxCollider : public Collider {
 public:
  /// Full edge lengths.
  Vec3 size{1, 1, 1};
  physics::ShapeDef shapeDef(Vec3 scale) const override;

 private:
  Vec3 sizeFields() const override { return size; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  physics::ShapeDef shapeDef(Vec3 scale) const override;

 private:
  Vec3 sizeFields() const override { return {radius, 0, 0}; }
};

/// Upright along the object's local Y.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  /// Total height including the caps.
  float height = 2.0f;
  physics::ShapeDef shapeDef(Vec3 scale) const override;

 private:
  Vec3 sizeFields() const override { return {radius, height, 0}; }
};

}  // namespace nn

#pragma once
// The physics component layer: keeps the physics world in step with the
// scene's colliders and rigid bodies, runs the fixed step, delivers contact
// callbacks and answers ray casts in terms of scene objects.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world_system.h"
#include "engine/physics/contact_listener.h"

namespace nn {

namespace physics {
class PhysicsWorld;
}
class World;
class GameObject;
class Collider;
class RigidBody;

/// Every layer.
constexpr std::uint32_t kAllLayers = ~0u;
/// Mask of one layer.
constexpr std::uint32_t layerBit(int layer) { return 1u << layer; }

struct RaycastHit {
  Collider* collider = nullptr;
  /// The body's object for a collider of a rigid body (also a child collider), else the collider's.
  GameObject* object = nullptr;
  GameObject* colliderObject = nullptr;
  RigidBody* rigidBody = nullptr;
  Vec3 point, normal;
  float distance = 0;
};

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void onPhysicsStep(float dt) override { step(dt); }

  /// One fixed step: bodies follow their objects, the simulation runs, dynamic bodies write back,
  /// contact callbacks are delivered. The world calls it in its physics phase.
  void step(float dt);
  /// Closest hit along `direction` within `maxDistance`, on layers in `layerMask`; triggers only when asked.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
  /// Layer matrix (all pairs collide by default).
  void setLayersCollide(int a, int b, bool collide);
  /// World gravity, default (0, -9.81, 0).
  void setGravity(Vec3 g);
  /// Brings the physics world up to date with the scene now (done before every step and query).
  void sync();
  /// The underlying world, for movers that sweep shapes (character controllers).
  physics::PhysicsWorld& raw();
  /// The body id of the rigid body's object (for queries that ignore it); 0 when it has none yet.
  std::uint64_t bodyKey(const RigidBody& body) const;
  /// The collider with this id, or null.
  Collider* colliderById(std::uint64_t id) const;

  // Called by the components.
  void add(Collider& c);
  void remove(Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Registers the physics component types.
void registerPhysicsTypes();

}  // namespace nn

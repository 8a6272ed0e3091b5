#pragma once
// First-person walker for the player object. The object's origin is at its
// feet: the capsule's centre is position + (0, height / 2, 0) in world space,
// upright whatever the object's rotation. Each physics step it walks by the
// move axis, falls by gravity and snaps to the ground; each frame it turns by
// the look axis (yaw on its own object, pitch on the camera child).
//
// Movement is swept, never simulated: the capsule slides along what it hits
// on the layers in `collisionMask`, climbs steps up to `stepOffset` and stops
// at slopes steeper than `slopeLimit`. Triggers never block it. Loose bodies
// (simulated, not kinematic) block it like walls: it never steps or slides up
// onto one, and leaves it to the simulation to push one out of its body.
//
// What it ignores: the player's own RigidBody, which owns the colliders on the
// player and on every child without a body of its own (a held item's
// collider included). A child with a RigidBody of its own, or the player's
// colliders when it has no RigidBody, must sit on a layer outside
// `collisionMask`; the controller warns once when it bumps into one.
//
// For triggers to see the player, give it a kinematic RigidBody and a
// CapsuleCollider of the same size: the body follows the object's transform
// through the physics system, so it moves (and sweeps) with the controller.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace nn {

class GameObject;
class RigidBody;
class TypeRegistry;

class CharacterController : public Component {
 public:
  /// Capsule radius in units.
  float radius = 0.35f;
  /// Capsule height in units, caps included (at least 2 * radius).
  float height = 1.8f;
  /// Tallest ledge it walks up without jumping, in units.
  float stepOffset = 0.3f;
  /// Steepest ground it stands on and walks up, degrees from flat (0..90).
  float slopeLimit = 45.0f;
  /// Units per second at full move axis.
  float walkSpeed = 3.0f;
  /// Vertical acceleration in units/s² (negative falls).
  float gravity = -9.81f;
  /// Degrees turned per degree of look axis.
  float lookSensitivity = 1.0f;
  /// Pitch range in degrees (positive looks up).
  float minPitch = -80.0f, maxPitch = 80.0f;
  /// The child carrying the Camera, pitched up and down; unset means the first child with a Camera.
  Ref<GameObject> camera;
  /// Layers it collides with, one bit per layer (-1: all).
  int collisionMask = -1;
  /// Reads the move and look axes; off, it still falls and snaps to the ground.
  bool inputEnabled = true;

  /// One collide-and-slide move of `motion` (world units) now, climbing steps when grounded; a downward part
  /// lands it on the ground. It sees colliders as of the last physics step (or PhysicsSystem::sync).
  void move(Vec3 motion);
  /// Stood on walkable ground at the end of the last physics step (or move / teleport).
  bool isGrounded() const { return grounded_; }
  /// Units per second of the last physics step's own movement.
  Vec3 velocity() const { return velocity_; }
  /// Places the feet at `position` (world) without sweeping, clears the fall speed; the player's body
  /// jumps with it, so triggers along the way do not fire.
  void teleport(Vec3 position);
  /// Sets the facing at once: yaw in degrees (positive right), pitch clamped to minPitch..maxPitch.
  void setLook(float yawDegrees, float pitchDegrees);
  /// setLook with the pitch kept (a single-argument form for the console).
  void setYaw(float yawDegrees) { setLook(yawDegrees, pitch()); }
  /// setLook with the yaw kept.
  void setPitch(float pitchDegrees) { setLook(yaw(), pitchDegrees); }
  /// Current pitch in degrees, positive up, within minPitch..maxPitch.
  float pitch() const;
  /// Current yaw in degrees, 0..360, positive turning right from +Z.
  float yaw() const;

 protected:
  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

 private:
  struct Query;
  enum class SlideMode { Walk, Fall };

  // A problem with the fields that stops movement, or null.
  const char* settingsProblem() const;
  bool checkSettings();
  Query makeQuery();
  // Moves the capsule centre `c`; each returns the new centre.
  Vec3 slide(Query& q, Vec3 c, Vec3 motion, SlideMode mode, bool canStep);
  bool tryStep(Query& q, Vec3& c, Vec3& remaining, Vec3 contact);
  Vec3 fall(Query& q, Vec3 c, float dy, float snap);
  Vec3 depenetrate(Query& q, Vec3 c);
  bool isGround(Query& q, const physics::PhysicsWorld::SweepHit& hit, Vec3 c) const;
  bool restingOnGround(Query& q, Vec3 c) const;
  bool walkable(Vec3 normal) const;
  void moveNow(Vec3 horizontal, float vertical, float snap, bool stepping);
  GameObject* cameraObject();
  void applyLook();
  void warnOnce(bool& flag, const std::string& text);

  Ref<RigidBody> body_;  // the player's own body, ignored by every query
  physics::BodyId bodyId_;
  float fallSpeed_ = 0;
  bool grounded_ = false;
  Vec3 velocity_{};
  float yaw_ = 0, pitch_ = 0;
  Quat yawWritten_{}, pitchWritten_{};  // what applyLook last wrote; anything else came from outside
  bool lookKnown_ = false;
  const char* reportedProblem_ = nullptr;
  bool warnedSelf_ = false, warnedStuck_ = false, warnedCamera_ = false, warnedDynamic_ = false;
};

/// Registers CharacterController and Outline.
void registerCharacterTypes(TypeRegistry& r);

}  // namespace nn

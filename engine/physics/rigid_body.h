#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move by
// simulation (dynamic) or follow its transform (kinematic).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nn {

class RigidBody : public Component {
 public:
  float mass = 1.0f;
  /// Follows its transform and pushes dynamic bodies, never pushed itself.
  bool isKinematic = false;
  bool useGravity = true;
  /// Fraction of linear / angular velocity lost per second, 0..1.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  /// Contacts never rotate the body.
  bool freezeRotation = false;

  /// Velocity in units per second (the one derived from its motion when kinematic).
  Vec3 velocity() const;
  /// Dynamic bodies only; takes effect at once.
  void setVelocity(Vec3 v);
  /// Radians per second about each axis.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  /// Instant change of velocity ignoring mass (dynamic bodies only).
  void addVelocityChange(Vec3 dv);
  /// Switches between kinematic and dynamic; a body turning dynamic starts at rest.
  void setKinematic(bool kinematic);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace nn

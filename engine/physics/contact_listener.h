#pragma once
// The contact callbacks. A component that wants its object's contacts derives from ContactListener
// as well as from Component; after each physics step the physics system calls them on every active
// and enabled such component of the collider's object and of the object of the collider's body.
// A callback that throws is caught and logged like any other component callback.
#include "engine/core/math.h"

namespace nn {

class GameObject;
class Collider;

/// A physics contact as a component sees it.
struct Collision {
  GameObject* other = nullptr;        ///< object of the other collider
  Collider* otherCollider = nullptr;  ///< the other collider
  GameObject* otherBody = nullptr;    ///< object of the other side's rigid body, or null
  Vec3 point, normal;
};

class ContactListener {
 public:
  virtual ~ContactListener() = default;

 protected:
  /// A collider of this object (or of its body's children) started touching another.
  virtual void onCollisionStart(const Collision& collision) { (void)collision; }
  /// Another collider entered, stayed in (once per physics step) or left a trigger of this object,
  /// or this object's collider entered another's trigger.
  virtual void onTriggerEnter(Collider& other) { (void)other; }
  virtual void onTriggerStay(Collider& other) { (void)other; }
  virtual void onTriggerExit(Collider& other) { (void)other; }

 private:
  friend class PhysicsSystem;  // the only caller
};

}  // namespace nn

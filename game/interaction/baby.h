#pragma once
// The baby's contact reactions: landing in its bed, lying on the changing table and bumping into a
// horror object while carried move the level on. Also carries the objects shown on the baby.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/contact_listener.h"

namespace nn {

class GamePlayManager;

/// Registers Baby, CollisionScript, FollowArrow, FootStep and HeadLookAt with every field and
/// operation (idempotent).
void registerReactionTypes();

class Baby : public Component, public ContactListener {
 public:
  ObjectRef pacifier;        ///< shown in the baby's mouth once given (inactive in the scene)
  ObjectRef bottle;          ///< shown at the baby once given (inactive in the scene)
  ObjectRef gas;             ///< the gas cloud of a dirty diaper (inactive in the scene)
  Ref<GamePlayManager> gpm;  ///< the level flow; looked up when the scene starts

  /// Completes the level (GamePlayManager::LevelComplete); run as a delayed call by the reactions.
  void complete();

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  bool oneTimeCheck = false;  // one one-shot for "change" and "horror" together

 protected:
  void onStart() override;
  /// Reacts to the tag of the touched collider's object: "bed", "change" or "horror".
  void onCollisionStart(const Collision& collision) override;
  /// Entering a trigger volume is a contact too: the same reactions to the volume's object.
  void onTriggerEnter(Collider& other) override;

 private:
  void react(GameObject& other);
  void onBed();
  void fallAsleep();
  void onChange();
  void onHorror(GameObject& horror);
  /// Takes the shared one-shot of the "change" and "horror" reactions; false once it is used up.
  bool takeOneShot();
};

}  // namespace nn

#pragma once
// The trigger volume in the bedroom doorway: the player walking in slams and locks the bedroom door
// (levels 7 and 11), once per scene.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/contact_listener.h"

namespace nn {

class GamePlayManager;

class CollisionScript : public Component, public ContactListener {
 public:
  Ref<GamePlayManager> gpm;  ///< the level flow; looked up when the scene starts

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  bool oneTimeCheck = false;  // the trigger's one-shot

 protected:
  void onStart() override;
  /// Solid contact: logs both names; the player in level 7 locks the door.
  void onCollisionStart(const Collision& collision) override;
  /// The player entering the volume locks the door in level 7 or 11.
  void onTriggerEnter(Collider& other) override;

 private:
  /// Uses the one-shot, runs the door event and switches this object off.
  void closeDoor(void (GamePlayManager::*event)());
};

}  // namespace nn

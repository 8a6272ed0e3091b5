/*
 * Turns the player's contact with this object into a single door event, chosen by the active
 * level. Solid contact and trigger entry share one flag, and both end in closeDoor.
 */
#include "game/interaction/collision_script.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/level/game_play_manager.h"
#include "state/game_constants.h"

namespace nn {

void CollisionScript::onStart() {
  if (auto* found = world().findComponent<GamePlayManager>()) gpm = found;
}

// The flag is set before the event runs, so a contact arriving during the event cannot start it
// again; switching the object off comes last.
void CollisionScript::closeDoor(void (GamePlayManager::*event)()) {
  oneTimeCheck = true;
  ((*gpm).*event)();
  object().setActive(false);
}

void CollisionScript::onCollisionStart(const Collision& collision) {
  GameObject& other = *collision.other;
  world().log().info("this: " + object().name() + " other: " + other.name());
  // A solid doorway only ever served level 7.
  if (other.compareTag("Player") && GameConstants::activeLevel == 7 && !oneTimeCheck)
    closeDoor(&GamePlayManager::closeLevel6Door);
}

void CollisionScript::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag("Player") || oneTimeCheck) return;
  if (GameConstants::activeLevel == 7)
    closeDoor(&GamePlayManager::closeLevel6Door);
  else if (GameConstants::activeLevel == 11)
    closeDoor(&GamePlayManager::closeLevel10Door);
}

}  // namespace nn

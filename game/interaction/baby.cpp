#include "game/interaction/baby.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_manager.h"
#include "state/game_constants.h"

namespace nn {

void Baby::onStart() {
  if (auto* found = world().findComponent<GamePlayManager>()) gpm = found;
}

void Baby::complete() { gpm->LevelComplete(); }

void Baby::onCollisionStart(const Collision& collision) { react(*collision.other); }

void Baby::onTriggerEnter(Collider& other) { react(other.object()); }

void Baby::react(GameObject& other) {
  // An object has one tag, so at most one of these reacts.
  if (other.compareTag("bed")) onBed();
  if (other.compareTag("change")) onChange();
  if (other.compareTag("horror")) onHorror(other);
}

bool Baby::takeOneShot() {
  if (oneTimeCheck) return false;
  oneTimeCheck = true;
  return true;
}

void Baby::onBed() {
  // No one-shot here: a second landing schedules another completion, which the level flow ignores.
  switch (GameConstants::activeLevel) {
    case 3:
    case 6:
      gpm->lm->lvl2BedDest->setActive(false);
      fallAsleep();
      invoke("complete", 2);
      break;
    case 8:
    case 10:
      if (!GameConstants::firstObjectiveCleared) break;
      fallAsleep();
      invoke("complete", 2);
      break;
    default:
      break;
  }
}

// Laid in its bed for good, it sleeps (its animation controller's "sleep").
void Baby::fallAsleep() {
  if (Animator* a = object().getComponent<Animator>()) a->setBool("sleep", true);
}

void Baby::onChange() {
  switch (GameConstants::activeLevel) {
    case 5:
      if (takeOneShot()) gpm->setLevel4Diaper();
      break;
    // The first touch uses the one-shot even before the milestone: touching the table too early
    // loses the diaper event for the rest of the scene.
    case 9:
      if (takeOneShot() && GameConstants::firstObjectiveCleared) gpm->setLevel8Diaper();
      break;
    case 11:
      if (takeOneShot() && GameConstants::firstObjectiveCleared) gpm->setLevel10Diaper();
      break;
    default:
      break;
  }
}

void Baby::onHorror(GameObject& horror) {
  switch (GameConstants::activeLevel) {
    case 6:
      if (takeOneShot()) gpm->setLevel5AxeScene();
      break;
    case 7:
      if (takeOneShot()) {
        gpm->closeLevel6Door();
        horror.setActive(false);
      }
      break;
    case 10:
      if (takeOneShot()) gpm->setLevel9AxeScene();
      break;
    default:
      break;
  }
}

}  // namespace nn

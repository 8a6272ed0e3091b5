#include "game/horror/horror_demon.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "state/game_constants.h"

namespace nn {

bool HorrorDemon::isPlayer(const Collider& other) { return other.object().compareTag("Player"); }

GameObject& HorrorDemon::apparition(size_t index) const {
  if (index >= demon.size())
    throw std::out_of_range(fmt::format("HorrorDemon on '{}' needs {} apparitions in demon, has {}", object().path(),
                                        kApparitions, demon.size()));
  return *demon[index];
}

void HorrorDemon::hideAll() const {
  for (const ObjectRef& d : demon) d->setActive(false);
}

void HorrorDemon::onStart() {
  if (demon.size() >= static_cast<size_t>(kApparitions)) return;
  // A short list would fail on every physics step; one error and a switched-off encounter say it once.
  setEnabled(false);
  (void)apparition(demon.size());
}

void HorrorDemon::onTriggerStay(Collider& other) {
  if (!isPlayer(other)) return;
  isNear = true;
  // Requested on every step; restarting a sound that already plays would cut it to one step's
  // worth, so only a silent source is started.
  if (!demonSound->isPlaying()) demonSound->play();
}

void HorrorDemon::onTriggerExit(Collider& other) {
  if (!isPlayer(other)) return;
  isNear = false;
  currentDemon = 0;
  hideAll();
  demonSound->stop();
}

void HorrorDemon::complete() {
  hideAll();
  isDone = true;
  GameConstants::isDemonActive = true;
  GameConstants::activeDemon = demonNumber;
}

void HorrorDemon::onPhysicsStep() {
  if (isDone) {
    hideAll();
    demonSound->stop();
    return;
  }
  if (!isNear) {
    currentDemon = 0;
    for (size_t i = 0; i + 1 < static_cast<size_t>(kApparitions); ++i) apparition(i).setActive(false);
    return;
  }
  if (countdownTimer >= kShowSeconds) {
    countdownTimer = 0;
    if (oneTimeCheck) return;
    oneTimeCheck = true;
    // The apparition shown stays for this step; the next counting step swaps it.
    if (currentDemon >= kApparitions - 1)  // an index written past the last one ends it too
      complete();
    else
      ++currentDemon;
    return;
  }
  GameObject& shown = apparition(static_cast<size_t>(currentDemon));
  hideAll();
  shown.setActive(true);
  countdownTimer += world().clock().deltaTime();
  oneTimeCheck = false;
}

}  // namespace nn

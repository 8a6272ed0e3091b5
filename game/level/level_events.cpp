// The scripted scenes of the later levels and the light switch: each is one operation of the level
// flow, run by the grab system or the baby's contact reactions, working on the level catalogue.
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/interaction/bedroom_door.h"
#include "game/interaction/pickable_item.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_manager.h"
#include "state/game_constants.h"

namespace nn {

namespace {

// Shared by the three diaper events, which assign it to the HUD text directly, so it replaces the
// whole objective list instead of being appended like the other two.
constexpr const char* kNewDiaper = "Find New Diaper for Baby!";
constexpr const char* kAngryBaby = "Baby is Angry! Find Magic Calming Axe!";
constexpr const char* kSleepyBaby = "Baby is Sleepy! PickUp and Drop in Bed!";

// `type` serves the error message alone; nothing ties it to T, so both have to be changed
// together.
template <class T>
T& required(GameObject& object, const char* type) {
  if (T* c = object.getComponent<T>()) return *c;
  throw NullReference("'" + object.path() + "' has no " + type + " component");
}

// `index` counts from 0: with two entries, index 1 is returned and index 2 throws. The result
// refers into the caller's list, so it is valid as long as that list is unchanged.
const ObjectRef& step(const std::vector<ObjectRef>& list, const char* name, size_t index) {
  if (index >= list.size())
    throw NullReference(std::string("LevelManager.") + name + " has " + std::to_string(list.size()) +
                        " entries; the event needs entry " + std::to_string(index));
  return list[index];
}

GameObject& markerOf(GameObject& object) { return *required<PickableItem>(object, "PickableItem").destinationPoint; }

// Shut and locked, or open for presses again.
void setDoor(GameObject& door, bool shutAndLocked) {
  auto& item = required<PickableItem>(door, "PickableItem");
  setDoorShut(item, shutAndLocked);
  item.isLocked = shutAndLocked;
}

// Takes world position and rotation, so the two objects may hang under different parents; scale is
// left alone.
void copyPose(GameObject& to, GameObject& from) {
  to.setPosition(from.position());
  to.setRotation(from.rotation());
}

}  // namespace

// Guidance moves on from entry 1 to entry 2 of level 5's markers, and the table's destination
// marker gives way to the diaper's own.
void GamePlayManager::setLevel4Diaper() {
  LevelManager& l = *lm;
  objText->text = kNewDiaper;
  l.lvl4Diaper->setActive(true);
  setArrowTarget(l.lvl4Diaper);
  markerOf(*l.lvl4Diaper).setActive(true);
  l.lvl4ChangingTableDest->setActive(false);
  step(l.lvl5Steps, "lvl5Steps", 1)->setActive(false);
  step(l.lvl5Steps, "lvl5Steps", 2)->setActive(true);
}

// Unlike level 5's event, this one touches neither destination markers nor guidance steps;
// setLevel10Diaper works the same way.
void GamePlayManager::setLevel8Diaper() {
  LevelManager& l = *lm;
  objText->text = kNewDiaper;
  l.lvl8Diaper->setActive(true);
  setArrowTarget(l.lvl8Diaper);
}

void GamePlayManager::setLevel10Diaper() {
  LevelManager& l = *lm;
  objText->text = kNewDiaper;
  l.lvl10Diaper->setActive(true);
  setArrowTarget(l.lvl10Diaper);
}

// The possessed baby is switched on without taking over the baby's pose; the pose is copied only
// on the way back, in level5EndScene.
void GamePlayManager::setLevel5AxeScene() {
  LevelManager& l = *lm;
  baby->setActive(false);  // also when it is in the player's hand
  l.lvl5HorrorBaby->setActive(true);
  l.lvl5Axe->setActive(true);
  setArrowTarget(l.lvl5Axe);
  markerOf(*l.lvl5Axe).setActive(true);
  setObjective(kAngryBaby);
  step(l.lvl6Steps, "lvl6Steps", 1)->setActive(false);
  step(l.lvl6Steps, "lvl6Steps", 2)->setActive(true);
}

void GamePlayManager::setLevel9AxeScene() {
  LevelManager& l = *lm;
  baby->setActive(false);
  l.lvl9HorrorBaby->setActive(true);
  l.lvl9Axe->setActive(true);
  setArrowTarget(l.lvl9Axe);
  setObjective(kAngryBaby);
}

// The pose is copied before the baby is switched on, so it reappears where the possessed baby
// stood and not where it was hidden.
void GamePlayManager::level5EndScene() {
  LevelManager& l = *lm;
  GameObject& calmed = *baby;
  copyPose(calmed, *l.lvl5HorrorBaby);
  calmed.setActive(true);
  l.lvl5HorrorBaby->setActive(false);
  setArrowTarget(l.lvl2Bed);
  markerOf(calmed).setActive(true);
  setObjective(kSleepyBaby);
}

// Works as level5EndScene does, except that the baby's destination marker is not switched on here.
void GamePlayManager::level9EndScene() {
  LevelManager& l = *lm;
  GameObject& calmed = *baby;
  copyPose(calmed, *l.lvl9HorrorBaby);
  calmed.setActive(true);
  l.lvl9HorrorBaby->setActive(false);
  setArrowTarget(l.lvl2Bed);
  setObjective(kSleepyBaby);
  // Set last, so a missing reference further up throws before the bed can count as the finish.
  GameConstants::firstObjectiveCleared = true;  // the bed now completes the level
}

// Levels 7 and 11 share one door object, lvl6BedRoomDoor; just the key differs, which is why it is
// the parameter.
void GamePlayManager::closeDoor(const ObjectRef& key) {
  setDoor(*lm->lvl6BedRoomDoor, true);
  key->setActive(true);
  setArrowTarget(key);
  setObjective("Find Bed Room Door Key!");
}

void GamePlayManager::closeLevel6Door() { closeDoor(lm->lvl6Key); }

void GamePlayManager::closeLevel10Door() { closeDoor(lm->lvl10Key); }

void GamePlayManager::openLevel6Door() {
  setDoor(*lm->lvl6BedRoomDoor, false);
  setArrowTarget(baby);
  setObjective("Now Pick Baby Up and Calm Him Down!");
}

// Undoes closeDoor on the same shared door, but sends the player to the bottle where
// openLevel6Door points at the baby.
void GamePlayManager::openLevel10Door() {
  LevelManager& l = *lm;
  setDoor(*l.lvl6BedRoomDoor, false);
  setObjective("Baby is Hungry, Find Milk Bottle");
  setArrowTarget(l.lvl10Bottle);
}

// The flag decides, not the state of each lamp: from false it becomes true and all lights go off,
// even if some were off already, so they end up alike.
void GamePlayManager::toggleLights() {
  lightCheck = !lightCheck;
  for (const ObjectRef& light : lights) light->setActive(!lightCheck);
}

}  // namespace nn

/*
 * Turns the active level number into a prepared scene. In test mode onCreate first replaces that
 * number; onStart then runs loadLevel, which switches on the level's object group and chooses the
 * setup steps for it. The steps reach the player, baby, texts, arrow and cry sound through the
 * level flow in `gpm`, so that reference must be set. Nothing is rolled back when a missing entry
 * or component throws: steps already done stay in effect.
 */
#include "game/level/level_manager.h"

#include <string>

#include "engine/core/object.h"
#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/outline.h"
#include "engine/ui/graphics.h"
#include "game/interaction/baby.h"
#include "game/interaction/pickable_item.h"
#include "game/level/game_play_manager.h"
#include "state/game_constants.h"

namespace nn {

namespace {

// The component a level step needs on the object; its absence is a scene error like an unset field.
template <class T>
T& required(GameObject& object, const char* type) {
  if (T* c = object.getComponent<T>()) return *c;
  throw NullReference("'" + object.path() + "' has no " + type + " component");
}

// Entry `index` of a scene array, or an error naming the array and the entry the level needs.
const ObjectRef& entry(const std::vector<ObjectRef>& list, const char* name, int index) {
  // `index` is signed because callers pass the level number minus 1. Level 0 would give -1 and is
  // refused; with 11 entries, 0 to 10 pass.
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw NullReference(std::string("LevelManager.") + name + " has " + std::to_string(list.size()) +
                        " entries; the level needs entry " + std::to_string(index));
  return list[static_cast<size_t>(index)];
}

}  // namespace

// Writes the shared number itself, so other code that reads GameConstants::activeLevel sees the
// test level too. It has to happen before loadLevel reads it in onStart.
void LevelManager::onCreate() {
  if (testMode) GameConstants::activeLevel = level;
}

void LevelManager::onStart() { loadLevel(); }

void LevelManager::activateGroup(int levelNumber) { entry(levels, "levels", levelNumber - 1)->setActive(true); }

// With `localAngles` the marker's angles, measured against its own parent, are applied against the
// player's parent. Both ways give the same facing only if the two parents are turned alike.
void LevelManager::placePlayer(int levelNumber, bool localAngles) {
  GameObject& marker = *entry(startingPoints, "startingPoints", levelNumber - 1);
  GameObject& player = *gpm->player;
  player.setPosition(marker.position());
  if (localAngles)
    player.setLocalEulerAngles(marker.localEulerAngles());
  else
    player.setRotation(marker.rotation());
}

void LevelManager::babyMarkerOn() {
  required<PickableItem>(*gpm->baby, "PickableItem").destinationPoint->setActive(true);
}

// The outline may sit on a child of the baby, hence the search below it as well.
void LevelManager::babyOutlineOn() {
  GameObject& baby = *gpm->baby;
  auto* outline = baby.getComponentInChildren<Outline>();
  if (!outline) throw NullReference("'" + baby.path() + "' has no Outline component on it or below it");
  outline->setEnabled(true);
}

// Affects the animation only; levels that want the sound start babyCry themselves.
void LevelManager::babyCryOn() { required<Animator>(*gpm->baby, "Animator").setBool("cry", true); }

void LevelManager::babyToStartPoint(const ObjectRef& point) {
  GameObject& baby = *gpm->baby;
  baby.setPosition(point->position());
  baby.setRotation(point->rotation());
}

// Assigning the HUD text drops earlier objectives, so the list starts with this one.
void LevelManager::writeTexts(const char* hud, const char* panel) {
  gpm->objText->text = hud;
  gpm->showObective(panel);
}

void LevelManager::loadLevel() {
  const int n = GameConstants::activeLevel;
  if (n < 1 || n > 11) return;  // a level skipped past the last one: nothing to set up
  // Comes before the switch, so a missing group stops the setup before any text or arrow is
  // changed.
  activateGroup(n);
  GamePlayManager& flow = *gpm;
  // Levels that share a case still pass their own `n` to placePlayer: level 7 starts at marker
  // entry 6, level 11 at entry 10.
  switch (n) {
    case 1:
    case 3:
      writeTexts("Pick Up the Baby!", "Pick Up the Baby!");
      flow.setArrowTarget(flow.baby);
      babyMarkerOn();
      babyOutlineOn();
      placePlayer(n);
      break;
    case 2:
      writeTexts("Find Pacifier for Baby!", "Find & Give Pacifier for Baby!");
      flow.setArrowTarget(lvl1Pacifier);
      placePlayer(n);
      break;
    case 4:
      writeTexts("Baby is Hungry! Find Milk Bottle!", "Baby is Hungry!Find & Give Milk Bottle to Baby!");
      flow.setArrowTarget(lvl3Bottle);
      // The one level that takes the marker's local angles instead of its world rotation.
      placePlayer(n, true);
      break;
    case 5:
      babyCryOn();
      required<Baby>(*flow.baby, "Baby").gas->setActive(true);
      writeTexts("Pick Up the Baby", "Pick Up the Baby!");
      babyMarkerOn();
      flow.babyCry->play();
      flow.setArrowTarget(flow.baby);
      babyOutlineOn();
      placePlayer(n);
      break;
    case 6:
      writeTexts("Pick Up the Baby!", "Pick Up the Baby!");
      flow.setArrowTarget(flow.baby);
      babyMarkerOn();
      placePlayer(n);
      babyOutlineOn();
      break;
    case 7:
    case 11:
      babyCryOn();
      writeTexts("Baby is Crying! Pick Up the Baby", "Baby is Crying! Pick Up the Baby");
      flow.setArrowTarget(flow.baby);
      flow.babyCry->play();
      placePlayer(n);
      // Moves the baby to the start point both levels share. Its destination marker is not
      // switched on in this case, unlike in levels 1, 3, 5 and 6.
      babyToStartPoint(lvl6BabySP);
      babyOutlineOn();
      break;
    case 8:
      writeTexts("Find Pacifier for Baby!", "Find & Give Pacifier for Baby!");
      flow.setArrowTarget(lvl7Pacifier);
      placePlayer(n);
      break;
    case 9:
      writeTexts("Baby is Hungry! Find Milk Bottle!", "Baby is Hungry! Find & Give Milk Bottle to Baby!");
      flow.setArrowTarget(lvl8Bottle);
      placePlayer(n);
      break;
    case 10:
      // The baby's destination marker stays as the scene has it.
      writeTexts("Pick Up the Baby!", "Pick Up the Baby!");
      flow.setArrowTarget(flow.baby);
      placePlayer(n);
      babyOutlineOn();
      break;
  }
}

}  // namespace nn

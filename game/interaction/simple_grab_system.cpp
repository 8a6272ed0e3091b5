#include "game/interaction/simple_grab_system.h"

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/audio.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphics.h"
#include "game/ambient/head_look_at.h"
#include "game/interaction/baby.h"
#include "game/interaction/bedroom_door.h"
#include "game/interaction/grab_internal.h"
#include "game/interaction/layers.h"
#include "game/interaction/press_rules.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_manager.h"
#include "state/game_constants.h"

namespace nn {

using grab::need;

namespace {
const char* word(bool flag) { return flag ? "True" : "False"; }
}  // namespace

void SimpleGrabSystem::onStart() { gpm = world().findComponent<GamePlayManager>(); }

GameObject* SimpleGrabSystem::castAim(float range, float* distance) {
  ++raysLastFrame_;
  Ray ray = characterCamera->viewportPointToRay({0.5f, 0.5f});
  auto hit = world().physics().raycast(ray.origin, ray.direction, range, layers::kAimMask);
  if (!hit) return nullptr;
  if (distance) *distance = hit->distance;
  return hit->object ? hit->object : hit->colliderObject;
}

void SimpleGrabSystem::onFrame() {
  raysLastFrame_ = 0;
  if (GameConstants::isDemonActive && !demonAttackCheck) {
    demonAttackCheck = true;
    invoke("attack", 5.0f);
  }

  float hitDistance = 0;
  GameObject* hit = castAim(kAimRange, &hitDistance);
  preview_ = {};
  if (!hit) return;  // caption and aim stay as they were; a press goes nowhere
  rayCastItem = hit;
  const bool pressed = world().input().buttonDown("Fire1");
  PickableItem* aimed = hit->getComponent<PickableItem>();
  preview_ = previewPress(aimed, hitDistance);
  if (!aimed) {
    ActionTxtToShow->text = "";
    if (pressed && pickedItem) dropHeld();
    return;
  }
  ActionTxtToShow->text = aimed->actionTxt;
  if (!pressed) return;

  if (pickedItem) {
    // Using works at aiming range: the baby can be handed things from across the room.
    useHeldItem(*aimed);
    return;
  }
  GameObject* nearHit = castAim(kPickRange);
  if (!nearHit) return;  // too far to reach
  PickableItem* it = nearHit->getComponent<PickableItem>();
  if (!it) return;
  if (it->currentItem == item::Animation) {
    if (it->isOpen) {
      DropItem(*it);
      it->isOpen = false;
    } else {
      PickItem(*it);
      it->isOpen = true;
    }
    return;
  }
  const item aimedKind = aimed->currentItem;
  PickItem(*it);
  if (GameConstants::activeLevel == 1 && aimedKind == item::Baby) {
    need<PickableItem>(*gpm->baby, "PickableItem").destinationPoint->setActive(false);
    gpm->babyLaughs();
    invoke("complete", 2.0f);
  }
}

PressPreview SimpleGrabSystem::previewPress(const PickableItem* aimed, float hitDistance) const {
  PressPreview p;
  if (pickedItem) {
    // A full hand acts at aiming range: a use rule, or else a drop.
    p.reach = PressReach::Works;
    p.words = aimed ? heldPressWords(GameConstants::activeLevel, GameConstants::firstObjectiveCleared,
                                     GameConstants::secondObjectiveCleared, aimed->currentItem, pickedItem->currentItem)
                    : heldPressWords(0, false, false, PickableItem::item::None, pickedItem->currentItem);
    return p;
  }
  if (!aimed) return p;
  // The reach ray is this ray cut short, so its nearest hit is this one exactly when it lies within reach.
  p.reach = hitDistance <= kPickRange ? PressReach::Works : PressReach::TooFar;
  return p;
}

void SimpleGrabSystem::useHeldItem(PickableItem& aimed) {
  const int level = GameConstants::activeLevel;
  const bool first = GameConstants::firstObjectiveCleared;
  const bool second = GameConstants::secondObjectiveCleared;
  if (level == 11) world().log().info(fmt::format("first: {} second: {}", word(first), word(second)));
  // The same rule tells the action button what this press will do.
  if (!usesHeldItem(level, first, second, aimed.currentItem, pickedItem->currentItem)) {
    dropHeld();
    return;
  }
  auto aimedBaby = [&]() -> Baby& { return need<Baby>(aimed.object(), "Baby"); };
  auto babyMarker = [&]() -> GameObject& { return *need<PickableItem>(*gpm->baby, "PickableItem").destinationPoint; };
  GamePlayManager& g = *gpm;

  switch (level) {
    case 2:
      aimedBaby().pacifier->setActive(true);
      hideHeld();
      babyMarker().setActive(false);
      dropHeld();
      g.babyLaughs();
      invoke("complete", 2.0f);
      return;
    case 4:
      aimedBaby().bottle->setActive(true);
      hideHeld();
      babyMarker().setActive(false);
      g.lm->lvl4ChangingTableDest->setActive(false);
      dropHeld();
      g.babyLaughs();
      invoke("complete", 2.0f);
      return;
    case 5:
      aimedBaby().gas->setActive(false);
      hideHeld();
      g.lm->lvl4ChangingTableDest->setActive(true);
      dropHeld();
      g.babyLaughs();
      invoke("complete", 2.0f);
      return;
    case 6:
      g.level5EndScene();
      hideHeld();
      dropHeld();
      return;
    case 7:
      g.openLevel6Door();
      hideHeld();
      dropHeld();
      return;
    case 8:
      aimedBaby().pacifier->setActive(true);
      hideHeld();
      g.setObjective("Baby is Crying Pick Him Up!");
      need<Animator>(*g.baby, "Animator").setBool("cry", true);
      g.babyCry->play();
      g.setArrowTarget(g.baby);
      dropHeld();
      return;
    case 9:
      // First milestone of level 9: the bottle has been handed over.
      if (first) {
        giveDiaper(aimed);
      } else {
        giveBottle(aimed, 3.0f);
        GameConstants::firstObjectiveCleared = true;
      }
      return;
    case 10:
      g.level9EndScene();
      hideHeld();
      dropHeld();
      return;
    case 11:
      if (second) {
        giveDiaper(aimed);
      } else if (first) {
        giveBottle(aimed, 2.0f);
        GameConstants::secondObjectiveCleared = true;
      } else {
        g.openLevel10Door();
        hideHeld();
        dropHeld();
        GameConstants::firstObjectiveCleared = true;
      }
      return;
    default:
      dropHeld();
      return;
  }
}

// The fresh diaper of levels 9 and 11: the gas cloud goes, the baby laughs, the level ends 2 s later.
void SimpleGrabSystem::giveDiaper(PickableItem& aimed) {
  need<Baby>(aimed.object(), "Baby").gas->setActive(false);
  hideHeld();
  gpm->babyLaughs();
  dropHeld();
  invoke("complete", 2.0f);
}

// The bottle of levels 9 and 11: shown at the baby's mouth, and the gas starts `gasDelay` s later.
void SimpleGrabSystem::giveBottle(PickableItem& aimed, float gasDelay) {
  need<Baby>(aimed.object(), "Baby").bottle->setActive(true);
  hideHeld();
  dropHeld();
  invoke("startGas", gasDelay);
}

void SimpleGrabSystem::hideHeld() { pickedItem->object().setActive(false); }

void SimpleGrabSystem::dropHeld() { DropItem(*pickedItem); }

void SimpleGrabSystem::PickItem(PickableItem& it) {
  GameObject& o = it.object();
  if (it.isAnimation) {
    if (it.currentItem == item::BRDoor && it.isLocked)
      gpm->setObjective("Door is Locked! Find The Key!");
    else if (it.currentItem == item::BRDoor)
      // Every press swings it the other way: a press that only ever shut it would lock the player
      // out of the nursery for the rest of the level.
      setDoorShut(it, !doorShut(it));
    else
      need<Animator>(o, "Animator").setBool("isOpen", true);
  } else if (it.currentItem == item::LightSwitch) {
    gpm->toggleLights();
  } else if (!it.Rb()) {
    // Something that stays where it stands, like the possessed baby: a press with an empty hand
    // does nothing to it.
    world().log().info(fmt::format("'{}' cannot be carried (no RigidBody)", o.path()));
    return;
  } else {
    // Everything that can fail is looked up before the hand changes, so a badly set up item is
    // left where it lies instead of half in the hand.
    RigidBody& body = *it.Rb();
    const bool baby = it.currentItem == item::Baby;
    HeadLookAt* look = baby ? &need<HeadLookAt>(o, "HeadLookAt") : nullptr;
    GameObject& anchor = baby ? *slot : *slot2;
    pickedItem = &it;
    body.setVelocity({});
    body.setAngularVelocity({});
    body.setKinematic(true);
    o.setParent(&anchor, true);
    o.setLocalPosition({});
    o.setLocalEulerAngles({});
    // The aim ray must see past what the hand holds.
    heldLayer_ = o.layer();
    o.setLayer(layers::Held);
    if (look) look->setEnabled(false);
    showDestination(it, true);
  }
  tempObj = &o;
  handleObjText();
}

void SimpleGrabSystem::DropItem(PickableItem& it) {
  GameObject& o = it.object();
  if (it.isAnimation) {
    need<Animator>(o, "Animator").setBool("isOpen", false);
    return;
  }
  if (it.currentItem == item::LightSwitch) {
    gpm->toggleLights();
    return;
  }
  RigidBody& body = *it.Rb();
  const bool baby = it.currentItem == item::Baby;
  if (baby) {
    need<HeadLookAt>(o, "HeadLookAt").setEnabled(true);
    need<Animator>(o, "Animator").setBool("idle", true);
    o.setLocalEulerAngles({});
  }
  // Only the item in the hand empties it: a drop of another item (closeFridge) keeps the hand.
  if (pickedItem.get() == &it) {
    pickedItem.reset();
    o.setLayer(heldLayer_);
    showDestination(it, false);
  }
  o.setParent(nullptr, true);
  body.setKinematic(false);
  body.addVelocityChange(o.forward() * (baby ? -kDropSpeed : kDropSpeed));
}

void SimpleGrabSystem::showDestination(PickableItem& it, bool inHand) {
  GameObject* marker = it.destinationPoint.get();
  if (!marker) return;
  // A marker on the item itself marks where it lies; in the hand it would only float before the
  // player's eyes. One elsewhere marks where the item goes, for as long as it is carried.
  if (marker->isDescendantOf(it.object())) {
    if (inHand) marker->setActive(false);
  } else {
    marker->setActive(inHand);
  }
}

void SimpleGrabSystem::complete() { gpm->LevelComplete(); }

void SimpleGrabSystem::fail() { gpm->GameOver(); }

void SimpleGrabSystem::attack() {
  switch (GameConstants::activeDemon) {
    case 0:
      crawler->setActive(true);
      break;
    case 1:
      scareCrow->setActive(true);
      break;
    case 2:
      slender->setActive(true);
      break;
    case 3:
      slender2->setActive(true);
      break;
    default:
      break;
  }
  invoke("fail", 2.0f);
}

void SimpleGrabSystem::startGas() {
  GameObject& baby = *gpm->baby;
  Baby& b = need<Baby>(baby, "Baby");
  need<Animator>(baby, "Animator").setBool("cry", true);
  b.gas->setActive(true);
  b.bottle->setActive(false);
  gpm->setObjective("Ewwww! Pick Up Baby");
  gpm->setArrowTarget(gpm->baby);
  gpm->babyCry->play();
}

void SimpleGrabSystem::closeFridge() {
  GameObject& o = *tempObj;
  need<BoxCollider>(o, "BoxCollider").setEnabled(true);
  need<Animator>(o, "Animator").setEnabled(true);
  DropItem(need<PickableItem>(o, "PickableItem"));
}

}  // namespace nn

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
#include "game/level/game_play_manager.h"
#include "game/level/level_manager.h"
#include "state/game_constants.h"

namespace nn {

using grab::need;

namespace {
const char* word(bool flag) { return flag ? "True" : "False"; }
}  // namespace

void SimpleGrabSystem::onStart() { gpm = world().findComponent<GamePlayManager>(); }

GameObject* SimpleGrabSystem::castAim(float range) {
  ++raysLastFrame_;
  Ray ray = characterCamera->viewportPointToRay({0.5f, 0.5f});
  auto hit = world().physics().raycast(ray.origin, ray.direction, range, layers::kAimMask);
  if (!hit) return nullptr;
  return hit->object ? hit->object : hit->colliderObject;
}

void SimpleGrabSystem::onFrame() {
  raysLastFrame_ = 0;
  if (GameConstants::isDemonActive && !demonAttackCheck) {
    demonAttackCheck = true;
    invoke("attack", 5.0f);
  }

  GameObject* hit = castAim(kAimRange);
  if (!hit) return;  // caption and aim stay as they were; a press goes nowhere
  rayCastItem = hit;
  const bool pressed = world().input().buttonDown("Fire1");
  PickableItem* aimed = hit->getComponent<PickableItem>();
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

void SimpleGrabSystem::useHeldItem(PickableItem& aimed) {
  const item aimedKind = aimed.currentItem;
  const item held = pickedItem->currentItem;
  auto is = [&](item a, item h) { return aimedKind == a && held == h; };
  auto aimedBaby = [&]() -> Baby& { return need<Baby>(aimed.object(), "Baby"); };
  auto babyMarker = [&]() -> GameObject& { return *need<PickableItem>(*gpm->baby, "PickableItem").destinationPoint; };
  GamePlayManager& g = *gpm;

  switch (GameConstants::activeLevel) {
    case 2:
      if (!is(item::Baby, item::pacifier)) break;
      aimedBaby().pacifier->setActive(true);
      hideHeld();
      babyMarker().setActive(false);
      dropHeld();
      g.babyLaughs();
      invoke("complete", 2.0f);
      return;
    case 4:
      if (!is(item::Baby, item::bottle)) break;
      aimedBaby().bottle->setActive(true);
      hideHeld();
      babyMarker().setActive(false);
      g.lm->lvl4ChangingTableDest->setActive(false);
      dropHeld();
      g.babyLaughs();
      invoke("complete", 2.0f);
      return;
    case 5:
      if (!is(item::Baby, item::Diaper)) break;
      aimedBaby().gas->setActive(false);
      hideHeld();
      g.lm->lvl4ChangingTableDest->setActive(true);
      dropHeld();
      g.babyLaughs();
      invoke("complete", 2.0f);
      return;
    case 6:
      if (!is(item::Baby, item::axe)) break;
      g.level5EndScene();
      hideHeld();
      dropHeld();
      return;
    case 7:
      if (!is(item::BRDoor, item::key)) break;
      g.openLevel6Door();
      hideHeld();
      dropHeld();
      return;
    case 8:
      if (!is(item::Baby, item::pacifier)) break;
      aimedBaby().pacifier->setActive(true);
      hideHeld();
      g.setObjective("Baby is Crying Pick Him Up!");
      need<Animator>(*g.baby, "Animator").setBool("cry", true);
      g.babyCry->play();
      g.setArrowTarget(g.baby);
      dropHeld();
      return;
    case 9:
      useRuleLevel9(aimed, held);
      return;
    case 10:
      if (!is(item::Baby, item::axe)) break;
      g.level9EndScene();
      hideHeld();
      dropHeld();
      return;
    case 11:
      useRuleLevel11(aimed, held);
      return;
    default:
      break;
  }
  dropHeld();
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

// First milestone of level 9: the bottle has been handed over.
void SimpleGrabSystem::useRuleLevel9(PickableItem& aimed, item held) {
  const bool onBaby = aimed.currentItem == item::Baby;
  if (GameConstants::firstObjectiveCleared) {
    if (onBaby && held == item::Diaper) {
      giveDiaper(aimed);
      return;
    }
    dropHeld();
    return;
  }
  if (onBaby && held == item::bottle) {
    giveBottle(aimed, 3.0f);
    GameConstants::firstObjectiveCleared = true;
    return;
  }
  dropHeld();
}

// Level 11 runs door, bottle, diaper: the first milestone is the unlocked door, the second the
// bottle handed over.
void SimpleGrabSystem::useRuleLevel11(PickableItem& aimed, item held) {
  const bool first = GameConstants::firstObjectiveCleared;
  const bool second = GameConstants::secondObjectiveCleared;
  world().log().info(fmt::format("first: {} second: {}", word(first), word(second)));
  const bool onBaby = aimed.currentItem == item::Baby;
  if (second) {
    if (onBaby && held == item::Diaper && first) {
      giveDiaper(aimed);
      return;
    }
    dropHeld();
    return;
  }
  if (first) {
    if (onBaby && held == item::bottle) {
      giveBottle(aimed, 2.0f);
      GameConstants::secondObjectiveCleared = true;
      return;
    }
    dropHeld();
    return;
  }
  if (aimed.currentItem == item::BRDoor && held == item::key) {
    gpm->openLevel10Door();
    hideHeld();
    dropHeld();
    GameConstants::firstObjectiveCleared = true;
    return;
  }
  dropHeld();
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

// Reflection entries of the pickable items, the player's hand and the baby's contact reactions.
#include "game/interaction/register.h"

#include <mutex>

#include "engine/core/type_builder.h"
#include "engine/media/camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/graphics.h"
#include "game/interaction/action_button_view.h"
#include "game/interaction/baby.h"
#include "game/interaction/collision_script.h"
#include "game/interaction/pickable_item.h"
#include "game/interaction/simple_grab_system.h"
#include "game/level/game_play_manager.h"

namespace nn {

namespace {

// Fills the shared type registry with the hand, the items it acts on and the components around
// them, pairing each string name with a member pointer. The public entry point runs this once,
// after the engine types are in.
void addInteractionTypes() {
  TypeRegistry& r = typeRegistry();
  // The flag isAnimation and the kind are separate, and both count. The kind Animation makes
  // onFrame toggle isOpen, but the flag makes PickItem drive the animator. With kind 4 and the
  // flag false, a press takes the carrying branch.
  r.add<PickableItem, Component>("PickableItem")
      .field("rb", &PickableItem::rb)
      .field("actionTxt", &PickableItem::actionTxt)
      .field("isAnimation", &PickableItem::isAnimation)
      .field("currentItem", &PickableItem::currentItem)
      .field("isOpen", &PickableItem::isOpen)
      .field("isLocked", &PickableItem::isLocked)
      .field("destinationPoint", &PickableItem::destinationPoint);
  using G = SimpleGrabSystem;
  // The names complete, fail, attack and startGas match the strings the class passes to invoke, so
  // rename both together. Setting pickedItem by name bypasses PickItem, which records the item's
  // layer; the next drop would then apply the last recorded layer, 0 at first.
  r.add<G, Component>("SimpleGrabSystem")
      .field("gpm", &G::gpm)
      .field("characterCamera", &G::characterCamera)
      .field("slot", &G::slot)
      .field("slot2", &G::slot2)
      .field("pickedItem", &G::pickedItem)
      .field("ActionTxtToShow", &G::ActionTxtToShow)
      .field("rayCastItem", &G::rayCastItem)
      .field("crawler", &G::crawler)
      .field("scareCrow", &G::scareCrow)
      .field("slender", &G::slender)
      .field("slender2", &G::slender2)
      .field("demonAttackCheck", &G::demonAttackCheck)
      .field("tempObj", &G::tempObj)
      .op("complete", &G::complete)
      .op("fail", &G::fail)
      .op("attack", &G::attack)
      .op("startGas", &G::startGas)
      .op("closeFridge", &G::closeFridge)
      .op("handleObjText", &G::handleObjText);
  r.add<ActionButtonView, Component>("ActionButtonView")
      .field("grab", &ActionButtonView::grab)
      .field("caption", &ActionButtonView::caption)
      .field("hint", &ActionButtonView::hint)
      .field("keys", &ActionButtonView::keys)
      .field("dimmed", &ActionButtonView::dimmed);
  r.add<Baby, Component>("Baby")
      .field("pacifier", &Baby::pacifier)
      .field("bottle", &Baby::bottle)
      .field("gas", &Baby::gas)
      .field("gpm", &Baby::gpm)
      .field("oneTimeCheck", &Baby::oneTimeCheck)
      .op("complete", &Baby::complete);
  r.add<CollisionScript, Component>("CollisionScript")
      .field("gpm", &CollisionScript::gpm)
      .field("oneTimeCheck", &CollisionScript::oneTimeCheck);
}

}  // namespace

void registerInteractionTypes() {
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished, and if it throws, the next call
  // tries again. Nothing inside may call this function, as re-entering the same flag deadlocks.
  std::call_once(once, [] {
    registerEngineTypes();
    addInteractionTypes();
  });
}

}  // namespace nn

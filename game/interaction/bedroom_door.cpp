/*
 * Changes the animator parameter, item flag and caption together so they agree; a missing Animator
 * throws before the item is touched.
 */
#include "game/interaction/bedroom_door.h"

#include "engine/media/animator.h"
#include "game/interaction/grab_internal.h"
#include "game/interaction/pickable_item.h"

namespace nn {

void setDoorShut(PickableItem& door, bool shut) {
  grab::need<Animator>(door.object(), "Animator").setBool("isOpen", shut);
  door.isOpen = shut;
  door.actionTxt = shut ? kOpenDoorCaption : kCloseDoorCaption;
}

bool doorShut(const PickableItem& door) { return door.isOpen; }

}  // namespace nn

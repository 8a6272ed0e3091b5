#pragma once
// The bedroom door's pose, item state and caption, which move together. The scene's animator maps
// the door's "isOpen" parameter true to the shut pose (the lock events set it true when they slam
// the door), and the item's isOpen follows the parameter; the caption says what the next press does.
namespace nn {

class PickableItem;

/// Caption of the door while it stands open: a press shuts it.
inline constexpr const char* kCloseDoorCaption = "Close Door";
/// Caption of the door while it is shut (locked or not): a press tries to open it.
inline constexpr const char* kOpenDoorCaption = "Open Door";

/// Swings the door shut (true) or open (false). Throws NullReference when it has no Animator.
void setDoorShut(PickableItem& door, bool shut);

/// True while the door is shut.
bool doorShut(const PickableItem& door);

}  // namespace nn

#pragma once
// Reflection entries of the pickable items, the player's hand and the baby's contact reactions.

namespace nn {
/// Registers PickableItem, SimpleGrabSystem, Baby and CollisionScript with every field and operation
/// (once; later calls do nothing).
void registerInteractionTypes();
}  // namespace nn

/*
 * Ties the item kinds to their text names in one table, which serves both the reflection data and
 * itemName, and looks up the item's RigidBody on creation.
 */
#include "game/interaction/pickable_item.h"

#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

namespace nn {

namespace {
using item = PickableItem::item;
// Scene data stores the values; the names are what scene files and the console write.
const std::pair<const char*, item> kItemNames[] = {
    {"None", item::None},
    {"Baby", item::Baby},
    {"pacifier", item::pacifier},
    {"LightSwitch", item::LightSwitch},
    {"Animation", item::Animation},
    {"table", item::table},
    {"chair", item::chair},
    {"bottle", item::bottle},
    {"Fridge", item::Fridge},
    {"Diaper", item::Diaper},
    {"axe", item::axe},
    {"key", item::key},
    {"BRDoor", item::BRDoor},
};
}  // namespace

// Built from the table on the first call and kept for the rest of the run, so the returned
// reference stays valid.
const EnumInfo& EnumTraits<PickableItem::item>::info() {
  static const EnumInfo info = [] {
    EnumInfo e{"item", {}};
    for (const auto& [name, value] : kItemNames) e.members.emplace_back(name, static_cast<int>(value));
    return e;
  }();
  return info;
}

// Gives "?" instead of null for a value that has no name.
const char* itemName(PickableItem::item kind) {
  const char* name = EnumTraits<PickableItem::item>::info().nameOf(static_cast<int>(kind));
  return name ? name : "?";
}

// Stays null when the object has no RigidBody.
void PickableItem::onCreate() { rb = object().getComponent<RigidBody>(); }

}  // namespace nn

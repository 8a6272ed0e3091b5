#include "game/interaction/press_rules.h"

namespace nn {

namespace {

using item = PickableItem::item;

// The held item as the player calls it.
const char* heldName(item kind) {
  switch (kind) {
    case item::Baby:
      return "Baby";
    case item::pacifier:
      return "Pacifier";
    case item::table:
      return "Table";
    case item::chair:
      return "Chair";
    case item::bottle:
      return "Bottle";
    case item::Diaper:
      return "Diaper";
    case item::axe:
      return "Axe";
    case item::key:
      return "Key";
    default:
      return "Item";
  }
}

}  // namespace

bool usesHeldItem(int level, bool first, bool second, item aimed, item held) {
  const bool onBaby = aimed == item::Baby;
  switch (level) {
    case 2:
    case 8:
      return onBaby && held == item::pacifier;
    case 4:
      return onBaby && held == item::bottle;
    case 5:
      return onBaby && held == item::Diaper;
    case 6:
    case 10:
      return onBaby && held == item::axe;
    case 7:
      return aimed == item::BRDoor && held == item::key;
    case 9:
      // The bottle first; the fresh diaper once the bottle has been handed over.
      return onBaby && held == (first ? item::Diaper : item::bottle);
    case 11:
      // Door, bottle, diaper: the first milestone is the unlocked door, the second the bottle.
      if (second) return first && onBaby && held == item::Diaper;
      if (first) return onBaby && held == item::bottle;
      return aimed == item::BRDoor && held == item::key;
    default:
      return false;
  }
}

std::string heldPressWords(int level, bool first, bool second, item aimed, item held) {
  if (!usesHeldItem(level, first, second, aimed, held)) return std::string("Drop ") + heldName(held);
  const bool given = held == item::pacifier || held == item::bottle;
  return std::string(given ? "Give " : "Use ") + heldName(held);
}

}  // namespace nn

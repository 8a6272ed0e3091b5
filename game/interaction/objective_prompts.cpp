// The objective prompts: what a pick-up does to the level's objective list, the guidance arrow and
// the markers. One table row per level and item kind; every row whose condition holds runs, in
// table order (no two rows of a level share a kind, so at most one matches).
#include <optional>

#include "engine/core/reflection.h"
#include "engine/media/animator.h"
#include "engine/media/outline.h"
#include "game/interaction/grab_internal.h"
#include "game/interaction/simple_grab_system.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_manager.h"
#include "state/game_constants.h"

namespace nn {

namespace {

using item = PickableItem::item;
using grab::entry;
using grab::need;

// What a row's effects work on.
struct Prompt {
  // The references are borrowed for the length of one handleObjText call; the rows get everything
  // they work on through this struct.
  SimpleGrabSystem& grab;
  GamePlayManager& gpm;
  LevelManager& lm;
  GameObject& handled;  // the object of the item just handled

  void objective(const char* text) const { gpm.setObjective(text); }
  void arrow(const ObjectRef& target) const { gpm.setArrowTarget(target); }
  // Switches the destination point that belongs to the item on `o`, not `o` itself. Throws
  // NullReference when `o` carries no PickableItem.
  static void marker(GameObject& o, bool on) { need<PickableItem>(o, "PickableItem").destinationPoint->setActive(on); }
  void itemMarker(bool on) const { marker(handled, on); }
  void babyMarker(bool on) const { marker(*gpm.baby, on); }
  static void step(const std::vector<ObjectRef>& list, const char* name, size_t i, bool on) {
    entry(list, i, name).setActive(on);
  }
  // Takes both position and rotation from the spot, so the baby lies the way the spot is turned.
  void babyPose(const ObjectRef& spot) const {
    GameObject& baby = *gpm.baby;
    baby.setPosition(spot->position());
    baby.setRotation(spot->rotation());
  }
  // Sets the animator parameter and the item's flag together, so the pose and the item state
  // agree.
  void televisionOpens() const {
    GameObject& tv = *lm.roomTV;
    need<Animator>(tv, "Animator").setBool("isOpen", true);
    need<PickableItem>(tv, "PickableItem").isOpen = true;
  }
  // The search covers the object and its active children, so an Outline sitting on a switched-off
  // child is not found and this throws.
  static void outline(GameObject& o, bool on) { grab::needInChildren<Outline>(o, "Outline").setEnabled(on); }
  void pulsingOff(bool inChildren) const { pulseOf(handled, inChildren).setEnabled(false); }

  // The pulsing belongs to the ambient motions; it is found through its registered name, so the
  // prompts depend on no more of it than that.
  static Component& pulseOf(GameObject& o, bool inChildren) {
    // The lookup goes by the registered string, so the type must have been registered under
    // exactly this name before a row that stops the pulsing runs.
    const TypeInfo* type = typeRegistry().find("ScalingObject");
    if (!type) throw NullReference("component type ScalingObject is not registered");
    if (Component* c = inChildren ? firstInChildren(o, *type) : o.getComponent(*type)) return *c;
    throw NullReference(
        fmt::format("'{}' has no ScalingObject component{}", o.path(), inChildren ? " on it or below it" : ""));
  }
  // Depth-first search: the object itself comes before its children, and a child's whole subtree
  // before the next child. An inactive object ends the search along its branch, so nothing below
  // it is found; null means no match.
  static Component* firstInChildren(GameObject& o, const TypeInfo& type) {
    if (!o.activeInHierarchy()) return nullptr;
    if (Component* c = o.getComponent(type)) return c;
    for (size_t i = 0; i < o.childCount(); ++i)
      if (Component* c = firstInChildren(*o.child(i), type)) return c;
    return nullptr;
  }
};

// FirstSet and FirstClear test GameConstants::firstObjectiveCleared; Unlocked tests the handled
// item's own lock.
enum class When { Always, FirstSet, FirstClear, Unlocked };

// `run` is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Rule {
  int level;
  item kind;
  When when;
  void (*run)(const Prompt&);
};

// Step lists carry the number of their own level, but other level objects are mostly numbered one
// lower or kept from an earlier level: level 5 uses lvl5Steps with lvl4Diaper, and level 9 reuses
// lvl4ChangingTable with lvl8BabySP.
const Rule kRules[] = {
    {2, item::pacifier, When::Always,
     [](const Prompt& p) {
       p.objective("Now Give Paccifier to Baby!");
       p.arrow(p.gpm.baby);
       p.itemMarker(false);
       p.babyMarker(true);
       Prompt::step(p.lm.lvl2Steps, "lvl2Steps", 0, false);
       Prompt::step(p.lm.lvl2Steps, "lvl2Steps", 1, true);
       // A delayed call by name on the grab system, one second after the pick-up.
       p.grab.invoke("complete", 1.0f);
     }},
    {3, item::Baby, When::Always,
     [](const Prompt& p) {
       p.objective("Now Put Baby in His Bed!");
       p.arrow(p.lm.lvl2Bed);
       p.babyMarker(false);
       // Baby::onBed switches this marker off again when the baby lands in bed in level 3 or 6.
       p.lm.lvl2BedDest->setActive(true);
       Prompt::step(p.lm.lvl3Steps, "lvl3Steps", 0, false);
       Prompt::step(p.lm.lvl3Steps, "lvl3Steps", 1, true);
     }},
    {4, item::bottle, When::Always,
     [](const Prompt& p) {
       p.objective("Now Give Milk Bottle to Baby!");
       p.arrow(p.gpm.baby);
       p.itemMarker(false);
       p.babyMarker(true);
       Prompt::step(p.lm.lvl4Steps, "lvl4Steps", 0, false);
       Prompt::step(p.lm.lvl4Steps, "lvl4Steps", 1, true);
       Prompt::outline(*p.gpm.baby, true);
       // Here the pulsing may sit on a child of the bottle, so the search goes below it; the other
       // rows look at the handled object alone.
       p.pulsingOff(true);
       Prompt::outline(p.handled, false);
     }},
    {5, item::Baby, When::Always,
     [](const Prompt& p) {
       p.objective("Ewwww! Put Baby on Changing Table");
       p.arrow(p.lm.lvl4ChangingTable);
       p.lm.lvl4ChangingTableDest->setActive(true);
       p.babyMarker(false);
       Prompt::step(p.lm.lvl5Steps, "lvl5Steps", 0, false);
       Prompt::step(p.lm.lvl5Steps, "lvl5Steps", 1, true);
       Prompt::outline(*p.gpm.baby, false);
     }},
    {5, item::Diaper, When::Always,
     [](const Prompt& p) {
       p.objective("Now Change the Babies Dirty Diaper!");
       p.arrow(p.gpm.baby);
       Prompt::marker(*p.lm.lvl4Diaper, false);
       p.lm.lvl4ChangingTableDest->setActive(true);
       // The baby row moves this list from entry 0 to 1, and this row from 2 to 3, so lvl5Steps
       // needs at least four set entries or the lookup throws.
       Prompt::step(p.lm.lvl5Steps, "lvl5Steps", 2, false);
       Prompt::step(p.lm.lvl5Steps, "lvl5Steps", 3, true);
     }},
    {6, item::Baby, When::Always,
     [](const Prompt& p) {
       p.objective("Baby is Sleepy! Put Baby in His Bed!");
       p.lm.lvl5Box->setActive(true);
       p.arrow(p.lm.lvl2Bed);
       p.lm.lvl2BedDest->setActive(true);
       p.babyMarker(false);
       Prompt::step(p.lm.lvl6Steps, "lvl6Steps", 0, false);
       Prompt::step(p.lm.lvl6Steps, "lvl6Steps", 1, true);
     }},
    {6, item::axe, When::Always,
     [](const Prompt& p) {
       p.pulsingOff(false);
       p.objective("Use Magic Axe to Calm Baby Down!");
       Prompt::marker(*p.lm.lvl5Axe, false);
       p.arrow(p.lm.lvl5HorrorBaby);
       // Same pattern as level 5: the baby row uses entries 0 and 1, the axe row 2 and 3.
       Prompt::step(p.lm.lvl6Steps, "lvl6Steps", 2, false);
       Prompt::step(p.lm.lvl6Steps, "lvl6Steps", 3, true);
     }},
    {7, item::key, When::Always,
     [](const Prompt& p) {
       p.objective("Use Key to Open Bed Room Door");
       p.arrow(p.lm.lvl6BedRoomDoor);
     }},
    {7, item::BRDoor, When::Unlocked,
     [](const Prompt& p) {
       // While the door is locked this row is skipped, so a press on it leaves the key objective
       // and its arrow in place.
       p.objective("Pick Up Baby & Calm him Down!");
       p.arrow(p.gpm.baby);
     }},
    {7, item::Baby, When::Always, [](const Prompt& p) { p.grab.invoke("complete", 2.0f); }},
    {8, item::pacifier, When::Always,
     [](const Prompt& p) {
       p.objective("Now Give Paccifier to Baby!");
       p.babyPose(p.lm.lvl7BabySP);
       p.arrow(p.gpm.baby);
       p.televisionOpens();
       // Opens the FirstSet row for the baby below and the level 8 branch of Baby::onBed. It comes
       // after the television, so a television without an Animator throws before the milestone is
       // set.
       GameConstants::firstObjectiveCleared = true;
       p.pulsingOff(false);
     }},
    {8, item::Baby, When::FirstSet,
     [](const Prompt& p) {
       p.objective("Now Put Baby in His Bed!");
       p.arrow(p.lm.lvl2Bed);
     }},
    {9, item::bottle, When::Always,
     [](const Prompt& p) {
       p.objective("Give Milk Bottle to Baby!");
       p.arrow(p.gpm.baby);
       p.pulsingOff(false);
     }},
    {9, item::Baby, When::FirstSet,
     [](const Prompt& p) {
       // This row only reads the milestone; among the rows, level 8's pacifier is the one that
       // sets it.
       p.objective("Ewwww! Put Baby on Changing Table");
       p.arrow(p.lm.lvl4ChangingTable);
     }},
    {9, item::Diaper, When::FirstSet,
     [](const Prompt& p) {
       p.objective("Now Change the Baby's Diaper!");
       p.babyPose(p.lm.lvl8BabySP);
       p.arrow(p.gpm.baby);
       p.pulsingOff(false);
     }},
    {10, item::Baby, When::FirstClear,
     [](const Prompt& p) {
       // Runs only before the milestone. Once it is set, picking up the baby in level 10 matches
       // no row, and the current objective stays.
       p.objective("Baby is Dirty! Take Baby to Bath Room!");
       p.lm.lvl9Box->setActive(true);
       p.arrow(p.lm.lvl9Box);
     }},
    {10, item::axe, When::Always,
     [](const Prompt& p) {
       p.objective("Use Magic Axe to Calm Baby Down!");
       p.arrow(p.lm.lvl9HorrorBaby);
     }},
    {11, item::key, When::Always,
     [](const Prompt& p) {
       p.objective("Use Key to Open Bed Room Door");
       p.arrow(p.lm.lvl6BedRoomDoor);
     }},
    {11, item::BRDoor, When::Unlocked,
     [](const Prompt& p) {
       p.objective("Baby is Hungry, Find Milk Bottle");
       p.arrow(p.lm.lvl10Bottle);
     }},
    {11, item::bottle, When::FirstSet,
     [](const Prompt& p) {
       // Unlike the level 9 bottle, this one changes the objective only after the milestone;
       // picked up earlier, it leaves the text and arrow alone.
       p.objective("Give Milk Bottle to Baby!");
       p.arrow(p.gpm.baby);
     }},
    {11, item::Baby, When::FirstSet,
     [](const Prompt& p) {
       p.objective("Ewwww! Put Baby on Changing Table");
       p.arrow(p.lm.lvl4ChangingTable);
     }},
    {11, item::Diaper, When::FirstSet,
     [](const Prompt& p) {
       p.objective("Now Change the Baby's Diaper!");
       p.babyPose(p.lm.lvl10BabySP);
       p.arrow(p.gpm.baby);
       p.televisionOpens();
     }},
};

// Reads the live game state and the item's current lock at each call; nothing is cached between
// rows.
bool holds(When when, const PickableItem& it) {
  switch (when) {
    case When::Always:
      return true;
    case When::FirstSet:
      return GameConstants::firstObjectiveCleared;
    case When::FirstClear:
      return !GameConstants::firstObjectiveCleared;
    case When::Unlocked:
      return !it.isLocked;
  }
  // Reached only by a value outside the enumerators, whose row is then skipped.
  return false;
}

}  // namespace

// Works on tempObj, which must be set by the time this runs in levels 2 to 11. In other levels it
// returns before touching it.
void SimpleGrabSystem::handleObjText() {
  const int level = GameConstants::activeLevel;
  if (level < 2 || level > 11) return;
  GameObject& handled = *tempObj;
  const PickableItem& it = need<PickableItem>(handled, "PickableItem");
  std::optional<Prompt> prompt;  // made on the first matching row: other rows need no level objects
  for (const Rule& rule : kRules) {
    // Conditions are read as each row comes up: an earlier row may set the milestone.
    if (rule.level != level || rule.kind != it.currentItem || !holds(rule.when, it)) continue;
    if (!prompt) prompt.emplace(Prompt{*this, *gpm, *gpm->lm, handled});
    // Example: the level 8 pacifier row sets the milestone, which makes the condition of the level
    // 8 baby row true, yet that row is still skipped because its kind differs.
    rule.run(*prompt);
  }
}

}  // namespace nn

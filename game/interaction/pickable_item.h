#pragma once
// What the player's hand can act on: the data the grab system and the objective logic read and
// write. The component has no behaviour of its own; its kind says what a press does with it.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace nn {

class RigidBody;

class PickableItem : public Component {
 public:
  /// Kind of an interactive object; the values are stored in scene data and must not change.
  enum class item : std::int32_t {
    None = 0,
    Baby = 1,         ///< carried in the baby slot, thrown backwards on drop; target of every "give"
    pacifier = 2,     ///< given to the baby in levels 2 and 8
    LightSwitch = 3,  ///< not carried; a press flips the house lights
    Animation = 4,    ///< an animated fixture that opens and closes in place on each press
    table = 5,
    chair = 6,
    bottle = 7,  ///< given to the baby in levels 4, 9 and 11
    Fridge = 8,
    Diaper = 9,   ///< used on the baby in levels 5, 9 and 11
    axe = 10,     ///< used on the possessed baby in levels 6 and 10
    key = 11,     ///< used on the bedroom door in levels 7 and 11
    BRDoor = 12,  ///< the bedroom door: an animated fixture that can be locked
  };

  /// Caption of the action button while the item is aimed at.
  std::string actionTxt;
  /// An animated fixture: a pick-up plays its opening, a drop its closing; never carried.
  bool isAnimation = false;
  /// The item's kind.
  item currentItem = item::None;
  /// Open state of an animated fixture (toggled by presses on kind Animation, set by door events).
  bool isOpen = false;
  /// Bedroom door only: while set a press reports the lock instead of opening.
  bool isLocked = false;
  /// Marker switched on where the item is wanted and off when it no longer is.
  ObjectRef destinationPoint;

  /// The rigid body on the item's own object, found on creation; unset when it has none
  /// (dereferencing it then throws NullReference: such an item cannot be carried).
  const Ref<RigidBody>& Rb() const { return rb; }

  // Public only so the reflection table can name it; everything else reads it through Rb().
  Ref<RigidBody> rb;

 protected:
  void onCreate() override;
};

/// Member name of a kind ("Baby", "BRDoor"), or "?" for a value outside the enum.
const char* itemName(PickableItem::item kind);

template <>
struct EnumTraits<PickableItem::item> {
  static const EnumInfo& info();
};

}  // namespace nn

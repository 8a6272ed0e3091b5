#pragma once
// What a press of the action button will do, decided once for the hand that acts on it and for the
// action button that tells the player beforehand, so the two never disagree.
#include <string>

#include "game/interaction/pickable_item.h"

namespace nn {

/// Whether a press with `held` in the hand, aimed at an item of kind `aimed`, runs a use rule of
/// `level` (given the level's first and second milestones); false: the press only drops `held`.
bool usesHeldItem(int level, bool first, bool second, PickableItem::item aimed, PickableItem::item held);

/// What such a press does, in a few words for the action button: "Give Bottle", "Use Key" or
/// "Drop Baby".
std::string heldPressWords(int level, bool first, bool second, PickableItem::item aimed, PickableItem::item held);

/// How a press at what the hand aims at will go.
enum class PressReach {
  None,    ///< a press does nothing (nothing aimed at, or nothing to do there)
  Works,   ///< a press acts
  TooFar,  ///< an item is in sight but out of the hand's reach
};

/// The press the action button announces this frame.
struct PressPreview {
  PressReach reach = PressReach::None;
  /// With a full hand, what the press does ("Give Bottle", "Drop Baby"); otherwise empty.
  std::string words;
};

}  // namespace nn

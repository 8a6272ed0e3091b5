#pragma once
// The player's hand. Every frame it aims a ray from the centre of the player's camera, labels the
// action button ("Fire1") with the aimed item's caption and, on a press, picks the item up, opens
// or closes a fixture, drops what the hand holds or uses it on the aimed object by the current
// level's rules. After every handled item the objective prompts (objective_prompts.cpp) move the
// level on. It also turns a completed demon encounter into the attack that fails the level.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "game/interaction/pickable_item.h"
#include "game/interaction/press_rules.h"

namespace nn {

class Camera;
class Text;
class GamePlayManager;

class SimpleGrabSystem : public Component {
 public:
  /// Range of the aim ray, in units.
  static constexpr float kAimRange = 15.0f;
  /// How near an item must be to be picked up or opened, in units.
  static constexpr float kPickRange = 2.5f;
  /// Speed given to a dropped item along its forward axis (backwards for the baby), units/s.
  static constexpr float kDropSpeed = 3.0f;

  /// The level flow; found when the scene starts (the scene's single instance).
  Ref<GamePlayManager> gpm;
  /// The item in the hand, or unset.
  Ref<PickableItem> pickedItem;
  /// The caption of the action button.
  Ref<Text> ActionTxtToShow;
  /// The four attacker figures (inactive in the scene); attack() shows the one of activeDemon.
  ObjectRef crawler, scareCrow, slender, slender2;

  /// Ends the level as won (scheduled 1 or 2 s after the deciding action).
  void complete();
  /// Ends the level as failed (scheduled 2 s after the attacker shows).
  void fail();
  /// Shows the attacker chosen by GameConstants::activeDemon and schedules fail() after 2 s.
  void attack();
  /// Levels 9 and 11, a moment after the bottle: the baby cries and its gas cloud shows.
  void startGas();
  /// For the scene (e.g. a fridge's animation event): re-enables the box collider and the animator
  /// of the last handled item's object and drops (closes) that item.
  void closeFridge();
  /// The objective prompt of the current level for the item just handled (tempObj).
  void handleObjText();

  /// The object the last aim ray hit (kept while the ray hits nothing).
  const ObjectRef& aimedObject() const { return rayCastItem; }
  /// The object of the last item passed to the pick-up step.
  const ObjectRef& lastHandled() const { return tempObj; }
  /// Ray casts made by the latest frame step: 1, or 2 on a press with an empty hand.
  int raysLastFrame() const { return raysLastFrame_; }
  /// What a press would have done in the latest frame step, by the rules the press follows.
  const PressPreview& pressPreview() const { return preview_; }

  // The hand's own settings and state; public only so the reflection table (scenes, the
  // console's state and setstate) can name them.
  Ref<Camera> characterCamera;
  ObjectRef slot;   // where the baby is held
  ObjectRef slot2;  // where every other carried item is held
  ObjectRef rayCastItem;
  bool demonAttackCheck = false;
  ObjectRef tempObj;

 protected:
  void onStart() override;
  void onFrame() override;

 private:
  using item = PickableItem::item;

  /// Pick up, open, or switch; then the objective prompt.
  void PickItem(PickableItem& it);
  /// Drop, close, or switch.
  void DropItem(PickableItem& it);
  /// A press with a full hand: the current level's use rules. Drops the held item exactly once.
  void useHeldItem(PickableItem& aimed);
  /// The diaper and bottle hand-overs that levels 9 and 11 share.
  void giveDiaper(PickableItem& aimed);
  void giveBottle(PickableItem& aimed, float gasDelay);
  /// The item's destination marker as it enters (true) or leaves (false) the hand.
  void showDestination(PickableItem& it, bool inHand);
  /// Deactivates the held item's object (it vanishes from the hand).
  void hideHeld();
  void dropHeld();
  /// Nearest hit on the aim layers within `range`: the body's object, else the collider's; its
  /// distance goes to `distance` when given.
  GameObject* castAim(float range, float* distance = nullptr);
  /// What a press at this frame's hit (carrying `aimed`, or none) `hitDistance` away would do.
  PressPreview previewPress(const PickableItem* aimed, float hitDistance) const;

  int heldLayer_ = 0;  // layer of the held item before it went to the hand
  int raysLastFrame_ = 0;
  PressPreview preview_;
};

}  // namespace nn

#pragma once
// A demon spot: while the player lingers in this object's trigger volume, four apparitions show one
// after another with the demon's sound; staying through the fourth raises the demon-active flag of
// the shared state, which the player's hand turns into an attack and the level's failure.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/audio.h"
#include "engine/physics/contact_listener.h"

namespace nn {

class Collider;

class HorrorDemon : public Component, public ContactListener {
 public:
  /// Seconds each apparition stays before the next one replaces it.
  static constexpr float kShowSeconds = 3.0f;
  /// How many apparitions the sequence shows (indices 0 to 3 of `demon`).
  static constexpr int kApparitions = 4;

  /// The apparitions in the order they show; at least four, inactive in the scene.
  std::vector<ObjectRef> demon;
  /// The encounter's sound, requested while the player is inside and stopped when it leaves.
  Ref<AudioSource> demonSound;
  /// Reported as GameConstants::activeDemon on completion: picks the attacker (0 to 3).
  int demonNumber = 0;

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  bool isNear = false;        // a "Player" object is inside the trigger
  float countdownTimer = 0;   // seconds the current apparition has been shown
  int currentDemon = 0;       // index of the apparition being shown, 0 to 3
  bool oneTimeCheck = false;  // set by the advancing step, cleared by every counting step
  bool isDone = false;        // completed; final for the scene

 protected:
  /// Checks that `demon` holds four apparitions; a shorter list switches the encounter off with an error.
  void onStart() override;
  /// Runs the sequence: one counting or advancing step per physics step.
  void onPhysicsStep() override;
  /// An object tagged "Player" inside the trigger: near, and the sound is requested.
  void onTriggerStay(Collider& other) override;
  /// The player left: everything hides, the sound stops, the index returns to 0 (the timer stays).
  void onTriggerExit(Collider& other) override;

 private:
  static bool isPlayer(const Collider& other);
  /// Entry `index` of `demon`; throws naming this object when the list is too short.
  GameObject& apparition(size_t index) const;
  void hideAll() const;
  void complete();
};

}  // namespace nn

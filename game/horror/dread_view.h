#pragma once
// What the player sees and hears of a demon spot before it strikes, and of the strike. The warning's
// strength follows the time spent inside a spot: it grows with the apparitions' sequence, from 0 on
// entering to 1 when the fourth has been shown for its full time, and falls back quickly on leaving.
// The strength closes dark red edges in on the view, raises the spot's whispers and a heartbeat. While
// one of the attackers shows, the view goes red at the edges, shakes for a moment and flashes, and no
// outline highlight is drawn over the attacker's face. The options "opt.reducedMotion" and
// "opt.reducedFlashing" (1 = on) take away the shake and the flashes.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/audio.h"
#include "engine/media/view_effects.h"

namespace nn {

class DreadView : public Component {
 public:
  /// Preference keys of the comfort options; 1 means on.
  static inline const std::string kReducedMotion = "opt.reducedMotion";
  static inline const std::string kReducedFlashing = "opt.reducedFlashing";
  /// Seconds the warning takes to fall from full to nothing once the player has left.
  static constexpr float kFadeSeconds = 0.8f;
  /// Seconds the view shakes, and flashes, when an attacker shows.
  static constexpr float kShakeSeconds = 0.7f;
  static constexpr float kFlashSeconds = 1.2f;
  /// Shake amplitude in degrees at the attack's first moment.
  static constexpr float kShakeDegrees = 3.0f;
  /// Flashes per second of the attack's strobe.
  static constexpr float kFlashRate = 6.0f;

  /// The camera's view effects this writes.
  Ref<ViewEffects> effects;
  /// A looping heartbeat, playing from the start at no volume: its volume and pace follow the strength.
  Ref<AudioSource> heartbeat;
  /// The attacker figures; while one of them is active, the attack frame.
  std::vector<ObjectRef> attackers;

  /// 0 to 1: how far the player has gone into the sequence of the spot they stand in.
  float strength() const { return strength_; }
  /// Seconds since an attacker showed, or a negative value when none shows.
  float attackTime() const { return attackTime_; }

 protected:
  void onFrame() override;

 private:
  /// The share of the sequence of the spot the player is in (the furthest, when in several).
  float insideShare();
  void showAttack();
  void showWarning();
  bool option(const std::string& key) const;

  float strength_ = 0;
  float attackTime_ = -1;
};

}  // namespace nn

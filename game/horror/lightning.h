#pragma once
// Lightning: a light flashes for a fraction of a second at random intervals, and each flash is
// followed by a random thunder clap after a short random delay. All waits are in scaled game time,
// so a paused game (time scale 0) holds both. With the player's reduced-flashing option the flash
// is a soft glow instead.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/media/audio.h"
#include "engine/media/light.h"

namespace nn {

class Lightning : public Component {
 public:
  /// Shortest dark pause in seconds.
  float offmin = 10;
  /// Longest dark pause in seconds.
  float offMax = 60;
  /// Shortest flash in seconds.
  float onMin = 0.25f;
  /// Longest flash in seconds.
  float onMax = 0.8f;
  /// The light that flashes (its enabled flag is switched); untouched until the first flash.
  Ref<Light> light;
  /// Clip names of the thunder claps to choose from; at least one.
  std::vector<std::string> thunderSounds;
  /// Plays the thunder as one-shots.
  Ref<AudioSource> audioSource;

  /// Earliest delay in seconds from the start of a flash to its thunder clap.
  static constexpr float kThunderMin = 0.25f;
  /// Latest delay in seconds from the start of a flash to its thunder clap.
  static constexpr float kThunderMax = 1.75f;
  /// With reduced flashing on, a flash lights at this share of the light's intensity: a soft glow.
  static constexpr float kSoftGlowShare = 0.15f;

 protected:
  /// Starts the flash loop.
  void onStart() override;

 private:
  /// Dark pause, flash, dark pause, flash, ... for as long as the component lives.
  Routine LightningFX();
  /// One thunder clap after a random delay; one per flash, running on its own.
  Routine SoundFX();

  std::optional<float> fullIntensity_;  // the light's intensity as the scene set it
};

}  // namespace nn

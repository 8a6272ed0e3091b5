#include "game/horror/lightning.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "state/player_options.h"

namespace nn {

void Lightning::onStart() { startRoutine(LightningFX()); }

Routine Lightning::LightningFX() {
  // The bounds are read at each wait, so a change from the console applies to the next pause.
  co_await WaitSeconds{world().random().range(offmin, offMax)};
  for (;;) {
    // The scene's intensity is the full flash; the reduced-flashing option is read at each flash.
    if (!fullIntensity_) fullIntensity_ = light->intensity;
    const bool soft = readOption(world().prefs(), OptionKeys::ReducedFlashing) != 0;
    light->intensity = soft ? *fullIntensity_ * kSoftGlowShare : *fullIntensity_;
    light->setEnabled(true);
    startRoutine(SoundFX());
    co_await WaitSeconds{world().random().range(onMin, onMax)};
    light->setEnabled(false);
    co_await WaitSeconds{world().random().range(offmin, offMax)};
  }
}

Routine Lightning::SoundFX() {
  co_await WaitSeconds{world().random().range(kThunderMin, kThunderMax)};
  if (thunderSounds.empty())
    throw std::runtime_error(fmt::format("Lightning on '{}' has no thunderSounds to play", object().path()));
  const int pick = world().random().range(0, static_cast<int>(thunderSounds.size()));
  audioSource->playOneShot(thunderSounds[static_cast<size_t>(pick)]);
}

}  // namespace nn

#include "game/horror/lightning.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/world.h"

namespace nn {

void Lightning::onStart() { startRoutine(LightningFX()); }

Routine Lightning::LightningFX() {
  // The bounds are read at each wait, so a change from the console applies to the next pause.
  co_await WaitSeconds{world().random().range(offmin, offMax)};
  for (;;) {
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

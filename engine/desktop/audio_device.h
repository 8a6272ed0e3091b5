#pragma once
// The SDL audio device that plays the mixer. Opening never fails the game: without a device
// (a headless display, no sound card) the mixer runs silently.
#include <memory>

#include "engine/desktop/mixer.h"

namespace nn {
class World;
}

namespace nn::audio {

/// Opens the default output and installs a Mixer as `world`'s audio back end, its clips being made
/// on a worker meanwhile; the clip lengths of the audio system follow the synthesised clips. The
/// device lives as long as the returned handle, which must go before the world.
class AudioDevice {
 public:
  static std::unique_ptr<AudioDevice> open(World& world);
  ~AudioDevice();
  /// False when no device opened and sound is silent.
  bool hasDevice() const { return device_ != 0; }
  /// Bytes of the clips synthesised so far.
  size_t clipBytes() const { return mixer_->clips().bytes(); }

 private:
  AudioDevice() = default;
  World* world_ = nullptr;
  Mixer* mixer_ = nullptr;  // owned by the world's audio system
  unsigned device_ = 0;
};

}  // namespace nn::audio

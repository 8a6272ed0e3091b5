#include "engine/desktop/audio_device.h"

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/desktop/clip_book.h"
#include "engine/media/audio.h"

namespace nn::audio {
namespace {

void pull(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(World& world) {
  std::unique_ptr<AudioDevice> d(new AudioDevice);
  d->world_ = &world;
  constexpr int kRate = 44100;
  // The clips are low tones and rough noise, which lose little above 11 kHz; half the output rate
  // halves their synthesis time and memory.
  constexpr int kClipRate = kRate / 2;
  ClipBook book;
  try {
    book = ClipBook::load(world.def().assetsDir / "sounds" / "clips.json");
  } catch (const ClipBookError& e) {
    // A broken clip file costs the sounds, not the game: every clip is then the default tone.
    world.log().error(std::string("sound clips: ") + e.what());
  }
  const std::vector<std::string> names = book.names();
  auto mixer = std::make_unique<Mixer>(kRate, kClipRate, std::move(book));
  // Synthesis is a good part of start-up; it runs beside the first frames instead of before them.
  mixer->synthesizeInBackground();
  for (const std::string& name : names) world.audio().setClipLength(name, mixer->clipSeconds(name));
  d->mixer_ = mixer.get();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pull;
    want.userdata = d->mixer_;
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->device_ == 0)
      world.log().info(std::string("no audio device, playing silently: ") + SDL_GetError());
    else
      SDL_PauseAudioDevice(d->device_, 0);
  } else {
    world.log().info(std::string("no audio, playing silently: ") + SDL_GetError());
  }
  world.audio().setBackend(std::move(mixer));
  return d;
}

AudioDevice::~AudioDevice() {
  // The device thread reads the mixer: close it before the mixer goes. The audio subsystem itself
  // stays up until the process ends: SDL's ALSA back end watches for new cards on a thread that
  // sleeps in 100 ms steps and scans every card once more when told to stop, which made each quit
  // wait about 0.1 s. Opening it again later only counts up SDL's reference.
  if (device_) SDL_CloseAudioDevice(device_);
  if (world_) world_->audio().setBackend(nullptr);
}

}  // namespace nn::audio

#pragma once
// A small software mixer behind the audio system: voices play synthesised clips with volume, pitch,
// looping and a simple stereo position around the listener. The audio device's thread pulls
// samples with mix(); the game thread drives the voices through the AudioBackend calls.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/audio.h"

namespace nn::audio {

class Mixer final : public AudioBackend {
 public:
  /// A mixer producing `sampleRate` Hz stereo.
  explicit Mixer(int sampleRate);

  /// Synthesises every known clip now (start-up), so the first play never waits.
  void preload();
  /// Length of `clip` in seconds (synthesised on first use).
  float clipSeconds(const std::string& clip);
  int sampleRate() const { return rate_; }
  /// Voices alive now (paused ones included).
  size_t voiceCount() const;

  /// Fills `frames` interleaved stereo frames (2 floats each), replacing what is there. Any thread.
  void mix(float* out, int frames);

  void start(VoiceId voice, const std::string& clip, float volume, bool loop) override;
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  void setPosition(VoiceId voice, Vec3 position) override;
  void setListener(Vec3 position, Quat rotation) override;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    double cursor = 0;
    float volume = 1, pitch = 1;
    bool loop = false, paused = false, positioned = false;
    Vec3 position{};
  };
  std::shared_ptr<const std::vector<float>> clip(const std::string& name);

  const int rate_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::map<VoiceId, Voice> voices_;
  Vec3 listener_{};
  Quat listenerRotation_{};
};

}  // namespace nn::audio

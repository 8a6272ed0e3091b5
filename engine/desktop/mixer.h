#pragma once
// A small software mixer behind the audio system: voices play synthesised clips with volume, pitch,
// looping and a simple stereo position around the listener. The audio device's thread pulls
// samples with mix(); the game thread drives the voices through the AudioBackend calls.
// Clips come from a ClipTable that may still be filling: a voice that does not loop gets its clip
// at once (made on the game thread if need be), so it plays in full and in step with the game
// clock; a looping voice whose clip is not made yet starts the moment it is.
#include <map>
#include <mutex>
#include <string>

#include "engine/desktop/clip_table.h"
#include "engine/media/audio.h"

namespace nn::audio {

class Mixer final : public AudioBackend {
 public:
  /// A mixer producing `sampleRate` Hz stereo from the clips of `book` made at `clipRate` Hz
  /// (resampled as they play).
  Mixer(int sampleRate, int clipRate, ClipBook book);
  /// Clips at the output rate.
  Mixer(int sampleRate, ClipBook book) : Mixer(sampleRate, sampleRate, std::move(book)) {}

  /// Starts making every known clip on a worker thread (see ClipTable); the mixer joins it when it goes.
  void synthesizeInBackground() { clips_.fillInBackground(); }
  /// Length of `clip` in seconds at pitch 1; never waits for synthesis.
  float clipSeconds(const std::string& clip) const { return clips_.seconds(clip); }
  int sampleRate() const { return rate_; }
  /// The clips this mixer plays (to see how far synthesis got, or to wait for it).
  ClipTable& clips() { return clips_; }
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
  /// Scales every voice, at once (also those playing).
  void setMasterVolume(float volume) override;
  /// Scales the voices whose clip the book puts in `group`, at once.
  void setGroupVolume(const std::string& group, float volume) override;

 private:
  struct Voice {
    const Clip* clip = nullptr;  // null until a looping voice's clip is made
    int slot = -1;               // where to look for it meanwhile
    double cursor = 0;           // in clip samples
    float volume = 1, pitch = 1;
    bool loop = false, paused = false, positioned = false;
    Vec3 position{};
    std::string group;  // the clip's volume group, "" for none
  };
  float gainOf(const Voice& v) const;  // master and group gain, under mutex_
  const int rate_;
  const double step_;  // clip samples per output frame at pitch 1
  ClipTable clips_;    // before the voices, which point into it
  mutable std::mutex mutex_;
  std::map<VoiceId, Voice> voices_;
  Vec3 listener_{};
  Quat listenerRotation_{};
  float master_ = 1;
  std::map<std::string, float> groups_;
};

}  // namespace nn::audio

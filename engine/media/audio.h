#pragma once
// Audio sources and the system that plays them.
//
// Sounds run on the game clock: a clip advances by the scaled frame time times
// the source's pitch, so a time scale of 0 (a paused game) holds every sound
// where it is. Clip lengths come from a table (setClipLength; unknown clips
// last 1 s); a looping clip never ends, any other sound ends once its length
// has passed. Whatever starts, pauses or stops is appended to a history, so
// headless runs and tests can see what was heard. The actual mixing is a back
// end's job (AudioBackend); headless worlds use one that makes no sound.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/world_system.h"

namespace nn {

class World;
class GameObject;
class AudioSource;
class TypeRegistry;

/// Identifies one playing sound towards the back end; never reused within a world.
using VoiceId = std::uint64_t;

/// The mixer behind the audio system. Calls come from the main thread, in the world's late phase
/// or from the source operations; volumes are 0..1.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// A new voice starts `clip` from its beginning, once or looping.
  virtual void start(VoiceId voice, const std::string& clip, float volume, bool loop) = 0;
  /// The voice is over (stopped, or its clip ran out on the game clock); the id is not used again.
  virtual void stop(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  /// Playback speed factor (1 = as recorded).
  virtual void setPitch(VoiceId voice, float pitch) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  /// World position of a spatial voice: sent after start and whenever it moves. A voice that never
  /// gets one plays without position.
  virtual void setPosition(VoiceId voice, Vec3 position) = 0;
  /// Pose of the listener (the main camera): sent while positioned voices play, when it changes.
  virtual void setListener(Vec3 position, Quat rotation) = 0;
  /// Gain 0..1 on everything the back end plays.
  virtual void setMasterVolume(float volume) { (void)volume; }
  /// Gain 0..1 on the clips of a volume group; which clips belong to which group is the back end's data.
  virtual void setGroupVolume(const std::string& group, float volume) {
    (void)group;
    (void)volume;
  }
};

/// Back end of headless worlds: makes no sound.
class NullAudioBackend final : public AudioBackend {
 public:
  void start(VoiceId, const std::string&, float, bool) override {}
  void stop(VoiceId) override {}
  void pause(VoiceId) override {}
  void resume(VoiceId) override {}
  void setVolume(VoiceId, float) override {}
  void setPitch(VoiceId, float) override {}
  void setLoop(VoiceId, bool) override {}
  void setPosition(VoiceId, Vec3) override {}
  void setListener(Vec3, Quat) override {}
};

/// A sound playing now (paused ones are left out).
struct PlayingSound {
  GameObject* object;  ///< the source's object; valid until the world changes
  std::string path;    ///< the object's path
  std::string clip;
  float volume;  ///< effective volume 0..1 (the source's volume times a one-shot's scale)
  bool loop;
  bool oneShot;
};

/// One entry of the audio history.
struct PlayRecord {
  enum What { Play, Stop, Pause };
  double time;  ///< game clock in seconds; for a clip that ran out, when it ended
  std::string path, clip;
  float volume;
  bool oneShot;
  What what;  ///< Play also marks a resume after pause()
};

class AudioSystem : public WorldSystem {
 public:
  using PlayingSound = ::nn::PlayingSound;
  using PlayRecord = ::nn::PlayRecord;
  /// The history keeps this many records; older ones are dropped in blocks (see historyDropped()).
  static constexpr size_t kHistoryLimit = 10000;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  void onFrameEnd() override { update(); }

  /// Advances every sound by the frame's game time and ends those whose clip ran out; the world
  /// calls it once per frame after the late callbacks. A sound started in this frame starts
  /// counting in the next one.
  void update();

  /// What plays now, in the order the sounds started (the console's `audio` command).
  std::vector<PlayingSound> playing() const;
  /// Every start, pause and stop so far, oldest first.
  const std::vector<PlayRecord>& history() const { return history_; }
  /// Records dropped from the front of the history to keep it within kHistoryLimit.
  size_t historyDropped() const { return dropped_; }
  void clearHistory();

  /// Length of `clip` in seconds at pitch 1; throws std::invalid_argument unless seconds > 0.
  void setClipLength(const std::string& clip, float seconds);
  /// The table's length of `clip`, or the default length (1 s unless changed) for unknown clips.
  float clipLength(const std::string& clip) const;
  /// Length of clips missing from the table; throws std::invalid_argument unless seconds > 0.
  void setDefaultClipLength(float seconds);

  /// Gain 0..1 (clamped) on everything heard, applied by the back end; 1 at first.
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }
  /// Gain 0..1 (clamped) on one volume group of clips; a group never set is at 1.
  void setGroupVolume(const std::string& group, float volume);
  float groupVolume(const std::string& group) const;

  /// Replaces the mixer (null: the silent one); sounds playing now and the gains move over to the new one.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // Used by AudioSource; see its operations.
  void play(AudioSource& source);
  void playOneShot(AudioSource& source, const std::string& clip, float volumeScale);
  void stop(AudioSource& source);
  void pause(AudioSource& source);
  /// Holds (true) or releases the source's sounds while the application is paused.
  void suspend(AudioSource& source, bool suspended);
  bool isPlaying(const AudioSource& source) const;
  float time(const AudioSource& source) const;

 private:
  struct Voice {
    VoiceId id;
    Ref<AudioSource> source;
    const AudioSource* raw;  // identity only; `source` says whether it is still alive
    std::string path, clip;  // path as of the last look, for a source that vanished
    float scale;             // one-shot volume scale
    bool oneShot;
    bool paused = false, suspended = false;
    double elapsed = 0;  // seconds into the clip
    std::int64_t startFrame = 0;
    float sentVolume = 0, sentPitch = 1;
    bool sentLoop = false;
    bool positionSent = false;
    Vec3 sentPosition{};
  };
  Voice* mainVoice(const AudioSource& source);
  const Voice* mainVoice(const AudioSource& source) const;
  Voice& startVoice(AudioSource& source, const std::string& clip, float scale, bool oneShot);
  void endVoice(Voice& voice, double when);
  void record(const Voice& voice, PlayRecord::What what, double when);
  float volumeOf(const Voice& voice) const;
  bool loops(const Voice& voice) const;
  void sendChanges(Voice& voice);
  void sendListener();
  // Keeps the voices for which `ends` returns false, in order; `ends` may update the voice.
  template <class F>
  void removeVoices(F ends) {
    size_t kept = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
      if (ends(voices_[i])) continue;
      if (kept != i) voices_[kept] = std::move(voices_[i]);
      ++kept;
    }
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(kept), voices_.end());
  }

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::vector<PlayRecord> history_;
  size_t dropped_ = 0;
  std::unordered_map<std::string, float> lengths_;
  float defaultLength_ = 1;
  VoiceId nextVoice_ = 1;
  bool listenerSent_ = false;
  float master_ = 1;
  std::unordered_map<std::string, float> groups_;
  Vec3 listenerPosition_;
  Quat listenerRotation_;
};

/// A volume: any value written is clamped to 0..1.
struct Volume01 {
  float value = 1;
};

namespace detail {
template <>
struct Codec<Volume01> {
  static constexpr FieldKind kind = FieldKind::Float;
  static void describe(FieldInfo&) {}
  static json get(Volume01 v, const RefContext&);
  static void set(Volume01& out, const json& v, const RefContext&);
};
}  // namespace detail

/// Plays clips by name on its object. Play, one-shots and stop act at once; the sounds then run
/// on the game clock (see AudioSystem). Sounds stop when the component is disabled or its object
/// is deactivated or destroyed, and hold while the application is paused.
class AudioSource : public Component {
 public:
  /// Name of the clip play() starts.
  std::string clip;
  /// The clip of play() starts again at its end (one-shots never loop); may change while playing.
  bool loop = false;
  /// Plays the clip the first time the component is enabled on an active object (later enables
  /// do not); set it before the component is enabled, as a scene does.
  bool playOnStart = false;
  /// Playback speed factor; values below 0.01 count as 0.01.
  float pitch = 1;
  /// Positioned at the object for the mixer (otherwise heard without position).
  bool spatial = false;

  /// Volume 0..1; also scales one-shots, and applies at once to what plays.
  float volume() const { return volume_.value; }
  /// Clamps to 0..1.
  void setVolume(float volume);

  /// Starts the clip from its beginning (again, if it plays already), or resumes it after pause().
  /// Ignored with a warning when the source is not active and enabled or has no clip.
  void play();
  /// Stops the clip and every one-shot of this source.
  void stop();
  /// Holds the clip where it is (one-shots go on); play() resumes it.
  void pause();
  /// Plays `clip` once at volume() * volumeScale, beside the clip and other one-shots; nothing
  /// but stop() (or disabling) cuts it short.
  void playOneShot(const std::string& clip, float volumeScale = 1);
  /// True while the clip of play() is playing (not paused, not over); one-shots do not count.
  bool isPlaying() const;
  /// Seconds into the clip of play() (position within the clip for a loop); 0 when not playing.
  float time() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onPause(bool paused) override;

 private:
  friend void registerMediaTypes(TypeRegistry& registry);
  // Reflection entry: operations take at most one argument.
  void playOneShotOp(const std::string& clipName) { playOneShot(clipName); }
  bool usable(const char* what);

  Volume01 volume_;
  bool autoPlayed_ = false;
};

}  // namespace nn

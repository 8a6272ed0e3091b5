/*
 * Tracks each sounding clip as a voice and mirrors the voices to a replaceable backend.
 * AudioSource checks that a request is usable and passes it to the world's AudioSystem, which
 * starts, pauses or ends voices and records most of these events in a history. Progress is counted
 * here on the game clock, so sounds end by their registered clip lengths without asking the
 * backend. update() advances the voices, ends or wraps them and sends just the values that differ
 * from those last sent. Those stored values also let setBackend rebuild the voices on a new
 * backend.
 */
#include "engine/media/audio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace nn {

namespace {
// The floor keeps sounds moving forward and the division in update() defined: at pitch 0 a one
// second clip lasts 100 seconds.
float effectivePitch(const AudioSource& s) { return std::max(0.01f, s.pitch); }
// Summed float frame times land a hair short of round lengths.
constexpr double kEndSlack = 1e-6;
}  // namespace

json detail::Codec<Volume01>::get(Volume01 v, const RefContext&) { return v.value; }

void detail::Codec<Volume01>::set(Volume01& out, const json& v, const RefContext&) {
  float f = number(v, kind);
  // A finite value outside the range is clamped, so 1.5 loads as 1, but NaN and infinity are
  // errors.
  if (!std::isfinite(f)) throw FieldError("expected a volume 0..1, got " + v.dump());
  out.value = std::clamp(f, 0.0f, 1.0f);
}

// ---- system ----------------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  for (Voice& v : voices_) backend_->stop(v.id);
}

void AudioSystem::setClipLength(const std::string& clip, float seconds) {
  // Written as a negation so that NaN is refused as well. A positive length is what update()
  // relies on for its fmod.
  if (!(seconds > 0) || !std::isfinite(seconds))
    throw std::invalid_argument("length of clip '" + clip + "' must be a positive number of seconds");
  lengths_[clip] = seconds;
}

float AudioSystem::clipLength(const std::string& clip) const {
  auto it = lengths_.find(clip);
  return it == lengths_.end() ? defaultLength_ : it->second;
}

void AudioSystem::setDefaultClipLength(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds))
    throw std::invalid_argument("default clip length must be a positive number of seconds");
  defaultLength_ = seconds;
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  // Must run before the swap, while the old backend still knows these ids.
  for (Voice& v : voices_) backend_->stop(v.id);
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  // Makes the next sendListener() send the listener even if the camera has not moved.
  listenerSent_ = false;
  backend_->setMasterVolume(master_);
  for (const auto& [group, volume] : groups_) backend_->setGroupVolume(group, volume);
  for (Voice& v : voices_) {
    // Ids stay the same, but start() takes no position within the clip, so `elapsed` is not passed
    // on to the new backend.
    backend_->start(v.id, v.clip, v.sentVolume, v.sentLoop);
    if (v.sentPitch != 1) backend_->setPitch(v.id, v.sentPitch);
    if (v.positionSent) backend_->setPosition(v.id, v.sentPosition);
    if (v.paused || v.suspended) backend_->pause(v.id);
  }
}

void AudioSystem::setMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->setMasterVolume(master_);
}

void AudioSystem::setGroupVolume(const std::string& group, float volume) {
  const float v = std::clamp(volume, 0.0f, 1.0f);
  groups_[group] = v;
  backend_->setGroupVolume(group, v);
}

float AudioSystem::groupVolume(const std::string& group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? 1.0f : it->second;
}

void AudioSystem::clearHistory() {
  history_.clear();
  dropped_ = 0;
}

// Volume and scale multiply before clamping: 0.5 with a scale of 3 gives 1. Once the source is
// gone, the last sent volume stands in, so that a stop can still be recorded.
float AudioSystem::volumeOf(const Voice& v) const {
  const AudioSource* s = v.source.get();
  return s ? std::clamp(s->volume() * v.scale, 0.0f, 1.0f) : v.sentVolume;
}

bool AudioSystem::loops(const Voice& v) const {
  const AudioSource* s = v.source.get();
  return !v.oneShot && s && s->loop;
}

void AudioSystem::record(const Voice& v, PlayRecord::What what, double when) {
  if (history_.size() >= kHistoryLimit) {
    // Drops a tenth at once so that a full history does not shift the whole vector on every new
    // record.
    size_t drop = kHistoryLimit / 10;
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += drop;
  }
  history_.push_back({when, v.path, v.clip, volumeOf(v), v.oneShot, what});
}

AudioSystem::Voice* AudioSystem::mainVoice(const AudioSource& source) {
  for (Voice& v : voices_)
    if (v.raw == &source && !v.oneShot && v.source) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::mainVoice(const AudioSource& source) const {
  return const_cast<AudioSystem*>(this)->mainVoice(source);
}

// The returned reference points into `voices_` and holds only until that vector next changes. A
// negative scale counts as 0.
AudioSystem::Voice& AudioSystem::startVoice(AudioSource& source, const std::string& clip, float scale, bool oneShot) {
  Voice v{nextVoice_++, Ref<AudioSource>(&source), &source, source.object().path(),
          clip,         std::max(0.0f, scale),     oneShot};
  // Lets update() skip the current frame's delta time, which passed before the sound began.
  v.startFrame = world_.clock().frameCount();
  v.sentVolume = volumeOf(v);
  v.sentLoop = loops(v);
  v.sentPitch = effectivePitch(source);
  voices_.push_back(std::move(v));
  Voice& added = voices_.back();
  backend_->start(added.id, added.clip, added.sentVolume, added.sentLoop);
  if (added.sentPitch != 1) backend_->setPitch(added.id, added.sentPitch);
  if (source.spatial) {
    added.sentPosition = source.object().position();
    added.positionSent = true;
    backend_->setPosition(added.id, added.sentPosition);
  }
  record(added, PlayRecord::Play, world_.clock().time());
  return added;
}

// Stops and records the voice but leaves it in `voices_`; the caller has to remove it. The path is
// refreshed first in case the object was renamed or moved since the start.
void AudioSystem::endVoice(Voice& v, double when) {
  if (const AudioSource* s = v.source.get()) v.path = s->object().path();
  backend_->stop(v.id);
  record(v, PlayRecord::Stop, when);
}

void AudioSystem::play(AudioSource& source) {
  if (Voice* v = mainVoice(source)) {
    // A paused voice goes on from where it was with its own clip, even if source.clip has changed
    // since. While it is also suspended only the flag is cleared, and suspend(false) resumes it
    // later.
    if (v->paused) {
      v->paused = false;
      if (!v->suspended) backend_->resume(v->id);
      record(*v, PlayRecord::Play, world_.clock().time());
      return;
    }
    // Playing already: start over, as a fresh sound.
    VoiceId old = v->id;
    endVoice(*v, world_.clock().time());
    // Matched by the saved id because `v` must not be used once the vector is being rearranged.
    removeVoices([&](Voice& x) { return x.id == old; });
  }
  startVoice(source, source.clip, 1, false);
}

void AudioSystem::playOneShot(AudioSource& source, const std::string& clip, float volumeScale) {
  startVoice(source, clip, volumeScale, true);
}

// Ends the source's one-shots along with its main voice.
void AudioSystem::stop(AudioSource& source) {
  double now = world_.clock().time();
  removeVoices([&](Voice& v) {
    if (v.raw != &source || !v.source) return false;
    endVoice(v, now);
    return true;
  });
}

// Affects the main voice only; one-shots play on.
void AudioSystem::pause(AudioSource& source) {
  Voice* v = mainVoice(source);
  if (!v || v->paused) return;
  v->paused = true;
  if (!v->suspended) backend_->pause(v->id);
  record(*v, PlayRecord::Pause, world_.clock().time());
}

// `paused` and `suspended` are separate flags and the backend is silent while either is set. A
// voice paused by the player's code therefore stays paused when the suspension ends.
void AudioSystem::suspend(AudioSource& source, bool suspended) {
  for (Voice& v : voices_) {
    if (v.raw != &source || !v.source || v.suspended == suspended) continue;
    v.suspended = suspended;
    if (v.paused) continue;
    if (suspended)
      backend_->pause(v.id);
    else
      backend_->resume(v.id);
  }
}

// A suspended voice still counts as playing, while one-shots do not count.
bool AudioSystem::isPlaying(const AudioSource& source) const {
  const Voice* v = mainVoice(source);
  return v && !v->paused;
}

float AudioSystem::time(const AudioSource& source) const {
  const Voice* v = mainVoice(source);
  return v ? static_cast<float>(v->elapsed) : 0.0f;
}

// Needs a live source. Each call stores the new value as sent in the same step, so an unchanged
// value costs no backend call.
void AudioSystem::sendChanges(Voice& v) {
  const AudioSource& s = *v.source.get();
  float volume = volumeOf(v), pitch = effectivePitch(s);
  bool loop = loops(v);
  if (volume != v.sentVolume) backend_->setVolume(v.id, v.sentVolume = volume);
  if (pitch != v.sentPitch) backend_->setPitch(v.id, v.sentPitch = pitch);
  if (loop != v.sentLoop) backend_->setLoop(v.id, v.sentLoop = loop);
  if (s.spatial) {
    Vec3 p = s.object().position();
    if (!v.positionSent || !(p == v.sentPosition)) {
      v.positionSent = true;
      backend_->setPosition(v.id, v.sentPosition = p);
    }
  }
}

void AudioSystem::sendListener() {
  // Only positioned voices care where the listener is; spare the camera search otherwise.
  if (std::none_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.positionSent; })) return;
  Camera* cam = Camera::main(world_);
  if (!cam) return;
  Vec3 p = cam->object().position();
  Quat r = cam->object().rotation();
  if (listenerSent_ && p == listenerPosition_ && r == listenerRotation_) return;
  listenerSent_ = true;
  listenerPosition_ = p;
  listenerRotation_ = r;
  backend_->setListener(p, r);
}

void AudioSystem::update() {
  const double dt = world_.clock().deltaTime();
  const double now = world_.clock().time();
  const std::int64_t frame = world_.clock().frameCount();
  removeVoices([&](Voice& v) {
    const AudioSource* s = v.source.get();
    if (!s) {
      // The source went without its disable callback (a discarded staged scene): end quietly.
      endVoice(v, now);
      return true;
    }
    if (!v.paused && !v.suspended && v.startFrame != frame) {
      double pitch = effectivePitch(*s);
      v.elapsed += dt * pitch;
      double length = clipLength(v.clip);
      // The slack lets a one second clip end at 0.9999995 instead of lasting another frame.
      if (v.elapsed + kEndSlack >= length) {
        if (!loops(v)) {
          // Dates the stop back to when the clip ran out: 0.05 s of clip past the end at pitch 2
          // is 0.025 s before now. The max covers an end reached only through the slack.
          endVoice(v, now - std::max(0.0, v.elapsed - length) / pitch);
          return true;
        }
        // A long frame may pass several rounds: 2.3 s into a one second loop leaves 0.3. A
        // remainder within the slack of the end counts as a fresh start.
        v.elapsed = std::fmod(v.elapsed, length);
        if (v.elapsed + kEndSlack >= length) v.elapsed = 0;
      }
    }
    sendChanges(v);
    return false;
  });
  sendListener();
}

std::vector<PlayingSound> AudioSystem::playing() const {
  std::vector<PlayingSound> out;
  for (const Voice& v : voices_) {
    AudioSource* s = v.source.get();
    // Suspended voices remain in the list; only those paused through pause() are left out.
    if (!s || v.paused) continue;
    out.push_back({&s->object(), s->object().path(), v.clip, volumeOf(v), loops(v), v.oneShot});
  }
  return out;
}

// ---- source ----------------------------------------------------------------------------------

void AudioSource::setVolume(float volume) {
  // Unlike the scene codec, which throws, a non-finite volume here becomes silence.
  volume_.value = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioSource::usable(const char* what) {
  if (isActiveAndEnabled() && world().isLive(object())) return true;
  world().log().warning(
      fmt::format("AudioSource on '{}': {} ignored, the source is not active and enabled", object().path(), what));
  return false;
}

void AudioSource::play() {
  if (!usable("play()")) return;
  if (clip.empty()) {
    world().log().warning(fmt::format("AudioSource on '{}': play() ignored, no clip set", object().path()));
    return;
  }
  world().audio().play(*this);
}

// Needs no usable() check, since a source without voices has nothing to stop.
void AudioSource::stop() { world().audio().stop(*this); }

void AudioSource::pause() { world().audio().pause(*this); }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  if (!usable("playOneShot()")) return;
  if (clipName.empty()) {
    world().log().warning(fmt::format("AudioSource on '{}': playOneShot() ignored, no clip given", object().path()));
    return;
  }
  world().audio().playOneShot(*this, clipName, volumeScale);
}

bool AudioSource::isPlaying() const { return world().audio().isPlaying(*this); }

float AudioSource::time() const { return world().audio().time(*this); }

void AudioSource::onEnable() {
  if (playOnStart && !autoPlayed_) {
    // Set before playing, so the automatic start is tried once, even if play() then refuses for
    // lack of a clip. Enabling the source again stays silent.
    autoPlayed_ = true;
    play();
  }
}

void AudioSource::onDisable() { world().audio().stop(*this); }

void AudioSource::onPause(bool paused) { world().audio().suspend(*this, paused); }

}  // namespace nn

/*
 * Turns the live voices into interleaved stereo. The calls that drive a voice edit its entry in a
 * map under one mutex, and mix() walks that map under the same mutex, resampling each clip from
 * the voice's cursor and adding it to the output. Voices only point at clips, which belong to the
 * clip table. Where a clip may still have to be made, that happens before the mutex is taken, so
 * the mixing thread is not held up. A voice that has played out is only paused; it stays in the
 * map until stop() erases it.
 */
#include "engine/desktop/mixer.h"

#include <algorithm>
#include <cmath>

namespace nn::audio {

// The step turns output frames into clip samples: a 22050 Hz clip on a 44100 Hz output advances
// 0.5 samples per frame.
Mixer::Mixer(int sampleRate, int clipRate, ClipBook book)
    : rate_(sampleRate),
      step_(static_cast<double>(clipRate) / static_cast<double>(sampleRate)),
      clips_(clipRate, std::move(book)) {}

size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::mix(float* out, int frames) {
  // Cleared first because the voices add to the buffer; with no voice playing the result is
  // silence.
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  const Vec3 right = listenerRotation_ * Vec3{1, 0, 0};
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // A voice without a clip asks again on each call. Its cursor stays at 0 meanwhile, so the loop
    // begins at its first sample.
    if (!v.clip && v.slot >= 0) v.clip = clips_.readyAt(v.slot);
    if (v.paused || !v.clip) {
      ++it;
      continue;
    }
    const float gain = v.volume * gainOf(v);
    float left = gain, rightGain = gain;
    if (v.positioned) {
      // Fades with distance and pans by the side the sound is on.
      Vec3 d = v.position - listener_;
      float dist = length(d);
      // At distance 10 this is 1 / (1 + 1.5) = 0.4.
      float fall = 1.0f / (1.0f + 0.15f * dist);
      // Pan runs from -1 (left) to 1 (right). A sound on top of the listener has no direction, so
      // it is centred instead of dividing by almost zero.
      float pan = dist > 1e-3f ? std::clamp(dot(d, right) / dist, -1.0f, 1.0f) : 0.0f;
      // Constant power: at pan 0 both factors are about 1, at pan 1 the left is 0 and the right
      // about 1.414, so the sum of their squares stays 2.
      left *= fall * std::sqrt(0.5f * (1 - pan)) * 1.41421f;
      rightGain *= fall * std::sqrt(0.5f * (1 + pan)) * 1.41421f;
    }
    const std::vector<std::int16_t>& s = v.clip->samples;
    const double len = static_cast<double>(s.size()), step = v.pitch * step_;
    constexpr float kScale = 1.0f / 32767.0f;
    left *= kScale, rightGain *= kScale;
    bool ended = false;
    for (int f = 0; f < frames; ++f) {
      if (v.cursor >= len) {
        if (!v.loop) {
          ended = true;
          break;
        }
        // Keeps the part of a step that went past the end, so the loop stays in time: cursor 100.5
        // in a clip of 100 samples goes on at 0.5.
        v.cursor = std::fmod(v.cursor, len);
      }
      const auto i = static_cast<size_t>(v.cursor);
      const float frac = static_cast<float>(v.cursor - static_cast<double>(i));
      // Interpolates between neighbours: at cursor 2.25 with samples 100 and 200 the result is
      // 125. After the last sample comes the first for a loop, and silence for a one-off.
      const float a = s[i], b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
      const float x = a + (b - a) * frac;
      out[f * 2] += x * left;
      out[f * 2 + 1] += x * rightGain;
      v.cursor += step;
    }
    // A one-off voice that ran out stays silent until the audio system stops it on the game clock.
    if (ended) v.paused = true;
    ++it;
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);  // soft limit of overlapping sounds
}

void Mixer::start(VoiceId id, const std::string& name, float volume, bool loop) {
  Voice v;
  v.slot = clips_.indexOf(name);
  v.group = clips_.book().group(name);
  // Only a loop may wait for the worker: any other sound has to last its full length on the game clock.
  if (loop && v.slot >= 0 && clips_.filling())
    v.clip = clips_.readyAt(v.slot);
  else
    v.clip = &clips_.get(name);
  std::lock_guard lock(mutex_);
  v.volume = volume;
  v.loop = loop;
  // Starting an id that is still in use replaces its voice, cursor and position included.
  voices_[id] = std::move(v);
}

void Mixer::stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  voices_.erase(id);
}

void Mixer::pause(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = true;
}

void Mixer::resume(VoiceId id) {
  std::lock_guard lock(mutex_);
  // A one-off that played to its end is not resumed, as its cursor is at or past the clip's
  // length. A voice still waiting for its clip may be.
  if (auto it = voices_.find(id);
      it != voices_.end() &&
      (!it->second.clip || it->second.cursor < static_cast<double>(it->second.clip->samples.size())))
    it->second.paused = false;
}

void Mixer::setVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = volume;
}

void Mixer::setPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  // The lower bound keeps the cursor moving forwards, which mix() relies on when it indexes
  // samples.
  if (auto it = voices_.find(id); it != voices_.end()) it->second.pitch = std::max(pitch, 0.01f);
}

void Mixer::setLoop(VoiceId id, bool loop) {
  int waiting = -1;
  {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.loop = loop;
    if (!loop && !it->second.clip) waiting = it->second.slot;
  }
  if (waiting < 0) return;
  // No longer a loop, so no longer allowed to start late; made outside the lock the mixing thread takes.
  const Clip* clip = &clips_.get(clips_.nameAt(waiting));
  std::lock_guard lock(mutex_);
  // Looked up again, since the voice may have been stopped or given its clip by mix() while the
  // mutex was free.
  if (auto it = voices_.find(id); it != voices_.end() && !it->second.clip) it->second.clip = clip;
}

void Mixer::setPosition(VoiceId id, Vec3 position) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) {
    it->second.position = position;
    // From the first position on, mix() applies distance and pan; before that both channels get
    // the same gain.
    it->second.positioned = true;
  }
}

float Mixer::gainOf(const Voice& v) const {
  if (v.group.empty()) return master_;
  auto it = groups_.find(v.group);
  return it == groups_.end() ? master_ : master_ * it->second;
}

void Mixer::setMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::setGroupVolume(const std::string& group, float volume) {
  std::lock_guard lock(mutex_);
  groups_[group] = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::setListener(Vec3 position, Quat rotation) {
  std::lock_guard lock(mutex_);
  listener_ = position;
  listenerRotation_ = rotation;
}

}  // namespace nn::audio

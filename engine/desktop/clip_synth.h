#pragma once
// Sound clips synthesised from noise and tones: nothing is read from sound files. A recipe names
// one of the generators below and its settings; the game's recipes, by clip name, are data
// (see clip_book.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nn::audio {

enum class ClipKind {
  /// A soft tone at `pitch` that dies away quickly (what a clip without a recipe gets).
  Tone,
  /// Long wailing syllables of a voiced tone around `pitch`.
  Wail,
  /// Quick "ha" syllables around `pitch`.
  Laugh,
  /// A crack, then a long low rumble.
  Thunder,
  /// A rough buzzing saw from `pitch` up, rising and falling.
  Growl,
  /// A harsh rising tone from `pitch` with noise.
  Scream,
  /// A short tick at `pitch`.
  Click,
  /// A dull knock falling from `pitch`.
  Thud,
  /// A slow minor drone with a bell playing `notes` over it, one every 2 s, made to loop.
  Music,
  /// A steady tone at `pitch` mixed with rough noise (`noise` 0..1 of it).
  Hum,
  /// Two dull beats at `pitch`, the second softer, at the start of a clip made to loop.
  Heartbeat,
};

struct ClipRecipe {
  ClipKind kind = ClipKind::Tone;
  float seconds = 0.4f;
  /// Hz; what it sets depends on the kind.
  float pitch = 440;
  float noise = 0;
  /// Seed of the noise: two clips of one kind sound apart with different seeds.
  std::uint32_t seed = 1;
  /// Music only, Hz.
  std::vector<float> notes;

  bool operator==(const ClipRecipe&) const = default;
};

/// Mono samples in -1..1 at `sampleRate` Hz; never empty. Safe to call from any thread. When
/// `cancel` is given and turns true meanwhile, it returns early with a clip cut short, to be thrown
/// away (a long clip takes a tenth of a second and more, which a quit should not wait for).
std::vector<float> synthesizeClip(const ClipRecipe& recipe, int sampleRate, const std::atomic<bool>* cancel = nullptr);
/// How many samples synthesizeClip(recipe, sampleRate) returns, without making them.
size_t clipSampleCount(const ClipRecipe& recipe, int sampleRate);

}  // namespace nn::audio

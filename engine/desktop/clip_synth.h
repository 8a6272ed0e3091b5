#pragma once
// The game's sound clips, synthesised from noise and tones: nothing is read from sound files.
// Known names (see clipNames) get a sound made for them; any other name gets a soft, short tone
// so a scene with a new clip is never silent or broken.
#include <cstddef>
#include <string>
#include <vector>

namespace nn::audio {

/// Mono samples in -1..1 at `sampleRate` Hz; never empty. Safe to call from any thread.
std::vector<float> synthesizeClip(const std::string& name, int sampleRate);
/// How many samples synthesizeClip(name, sampleRate) returns, without making them.
size_t clipSampleCount(const std::string& name, int sampleRate);
/// The names synthesizeClip has a sound of its own for.
std::vector<std::string> clipNames();

}  // namespace nn::audio

/*
 * Computes sound clips sample by sample from sines, saws and seeded noise. synthesizeClip picks a
 * generator by the recipe's kind; each generator wraps its formula in a function of time and hands
 * it to render, which does the sampling, clamping and end fades. The noise depends on nothing but
 * the seed, so a recipe at a given rate yields the same samples on each full run. The cancel flag
 * reaches render through a thread-local pointer, which keeps it out of the generators' signatures.
 */
#include "engine/desktop/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace nn::audio {
namespace {

constexpr float kTau = 6.2831853f;

// A linear congruential generator that relies on unsigned wrap-around. The top 24 bits become a
// float: 0 gives -1, and 16777215 / 8388608 - 1 lands just below 1.
struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

using Shape = std::function<float(float t, Noise& noise)>;

// The cancel flag of the synthesizeClip call running on this thread, if any.
thread_local const std::atomic<bool>* tCancel = nullptr;
constexpr size_t kCancelCheck = 4096;

// The fraction is cut off, and a zero or negative length still gives one sample, so no clip is
// empty.
size_t samplesFor(float seconds, int rate) {
  return static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate)));
}

// Calls f once per sample in rising time order. The noise and the low-pass filters carry state
// from one call to the next, so the order is part of the result.
std::vector<float> render(float seconds, int rate, std::uint32_t seed, const Shape& f) {
  std::vector<float> out(samplesFor(seconds, rate));
  Noise n{seed};
  for (size_t i = 0; i < out.size(); ++i) {
    // Sample 0 is checked too, so a flag that is already set costs no synthesis and returns a
    // single zero sample.
    if (i % kCancelCheck == 0 && tCancel && tCancel->load(std::memory_order_relaxed)) {
      out.resize(std::max<size_t>(i, 1));
      return out;
    }
    out[i] = std::clamp(f(static_cast<float>(i) / static_cast<float>(rate), n), -1.0f, 1.0f);
  }
  // Short fades at both ends keep clicks out.
  const size_t fade = std::min(out.size() / 2, static_cast<size_t>(rate / 200));
  // At 48000 Hz the ramp is 240 samples, or 5 ms. Half the clip is the upper limit, so the two
  // ramps don't overlap; a one-sample clip gets a fade of 0 and skips the division.
  for (size_t i = 0; i < fade; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(fade);
    out[i] *= k;
    out[out.size() - 1 - i] *= k;
  }
  return out;
}

// Rises linearly to 1 over `attack`, then falls to about 0.37 after each further `decay` seconds.
// With 0.02 and 0.12, t = 0.01 gives 0.5 and t = 0.14 gives 0.37.
float envelope(float t, float attack, float decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }

// One-pole low-pass over noise, kept per call site through the lambda's state.
struct LowPass {
  float y = 0;
  // Moves y by the share k of its distance to x, so a smaller k gives a duller sound.
  float operator()(float x, float k) { return y += (x - y) * k; }
};

std::vector<float> voice(int rate, float seconds, float base, std::uint32_t seed, bool laugh) {
  return render(seconds, rate, seed, [laugh, base](float t, Noise& n) {
    // Syllables of a voiced tone with a wobbling pitch: long wails for crying, quick "ha"s for laughing.
    float period = laugh ? 0.22f : 0.8f;
    float phase = std::fmod(t, period) / period;
    // A laugh sounds for the first 0.7 of its 0.22 s period and is then silent. A wail swells over
    // an eighth of its 0.8 s and sinks to nothing by the end.
    float syllable = laugh ? std::sin(phase * 3.14159f) * (phase < 0.7f ? 1.0f : 0.0f)
                           : std::min(1.0f, phase * 8) * std::pow(1 - phase, 0.6f);
    float pitch = laugh ? base + 60 * std::sin(t * 9) : base + 140 * std::sin(phase * 3.14159f) + 20 * std::sin(t * 40);
    float voice =
        std::sin(kTau * pitch * t) + 0.5f * std::sin(kTau * pitch * 2 * t) + 0.25f * std::sin(kTau * pitch * 3 * t);
    return 0.3f * syllable * (voice + 0.15f * n.next());
  });
}

std::vector<float> thunder(int rate, float seconds, std::uint32_t seed) {
  LowPass lp, lp2;
  // The lambda owns copies of both filters, starting at 0, and must be mutable because each sample
  // changes them.
  return render(seconds, rate, seed, [lp, lp2](float t, Noise& n) mutable {
    float crack = t < 0.15f ? n.next() * (1 - t / 0.15f) : 0;
    // Two filters in a row leave little but the lowest noise; the factor 6 makes up for the level
    // they take away.
    float rumble = lp2(lp(n.next(), 0.02f), 0.05f) * 6 * envelope(t, 0.08f, 1.2f) * (0.7f + 0.3f * std::sin(t * 7));
    return 0.8f * (crack * 0.6f + rumble);
  });
}

std::vector<float> growl(int rate, float seconds, float base, std::uint32_t seed) {
  LowPass lp;
  return render(seconds, rate, seed, [lp, base, seconds](float t, Noise& n) mutable {
    // A low growl: a buzzing saw with noise, rising and falling.
    float f = base * (1 + 0.3f * std::sin(t * 3) + 0.5f * t / seconds);
    // The fractional part of f * t runs from 0 to 1 in each cycle, which is stretched to -1..1.
    float saw = 2 * std::fmod(f * t, 1.0f) - 1;
    float rough = lp(n.next(), 0.2f) * 2;
    return 0.45f * envelope(t, 0.1f, seconds * 0.6f) * (saw * 0.6f + rough * 0.6f) *
           (0.7f + 0.3f * std::sin(kTau * 30 * t));
  });
}

std::vector<float> scream(int rate, float seconds, float base, std::uint32_t seed) {
  return render(seconds, rate, seed, [base](float t, Noise& n) {
    // The phase is f * t with f itself changing, so the 30 Hz wobble bends the pitch more as the
    // clip goes on.
    float f = base * (1 + 0.6f * t) + 30 * std::sin(t * 50);
    float tone = std::sin(kTau * f * t) + 0.6f * std::sin(kTau * f * 1.5f * t) + 0.4f * std::sin(kTau * f * 2.7f * t);
    return 0.35f * envelope(t, 0.05f, 0.9f) * (tone * 0.6f + 0.5f * n.next());
  });
}

std::vector<float> click(int rate, float seconds, float pitch, std::uint32_t seed) {
  return render(seconds, rate, seed, [pitch](float t, Noise& n) {
    return 0.6f * envelope(t, 0.001f, 0.012f) * (std::sin(kTau * pitch * t) * 0.7f + 0.3f * n.next());
  });
}

std::vector<float> thud(int rate, float seconds, float pitch, std::uint32_t seed) {
  return render(seconds, rate, seed, [pitch](float t, Noise& n) {
    float f = pitch * (1 - 0.5f * t);
    return 0.8f * envelope(t, 0.003f, 0.09f) * (std::sin(kTau * f * t) + 0.3f * n.next());
  });
}

std::vector<float> heartbeat(int rate, float seconds, float pitch, std::uint32_t seed) {
  return render(seconds, rate, seed, [pitch](float t, Noise&) {
    auto beat = [pitch](float local) {
      // The second beat is called with a negative time until 0.22 s, where the envelope's attack
      // branch would go below zero.
      if (local < 0) return 0.0f;
      return envelope(local, 0.004f, 0.07f) * std::sin(kTau * pitch * (1 - 0.3f * local) * local);
    };
    return 0.9f * beat(t) + 0.6f * beat(t - 0.22f);
  });
}

std::vector<float> music(int rate, float seconds, const std::vector<float>& notes, std::uint32_t seed) {
  // A slow minor drone with a music-box melody over it, one note every 2 s.
  return render(seconds, rate, seed, [&notes](float t, Noise&) {
    float drone =
        0.12f * (std::sin(kTau * 55 * t) + 0.6f * std::sin(kTau * 82.4f * t)) * (0.8f + 0.2f * std::sin(kTau * t / 8));
    if (notes.empty()) return drone;
    // The melody starts over at its end: with three notes, t = 7 gives 3 % 3 = 0, the first note.
    const float note = notes[static_cast<size_t>(static_cast<int>(t / 2)) % notes.size()];
    float local = std::fmod(t, 2.0f);
    float bell =
        0.12f * envelope(local, 0.01f, 0.6f) * (std::sin(kTau * note * 2 * t) + 0.3f * std::sin(kTau * note * 6 * t));
    return drone + bell;
  });
}

std::vector<float> hum(int rate, float seconds, float base, float noiseMix, std::uint32_t seed) {
  LowPass lp;
  return render(seconds, rate, seed, [lp, base, noiseMix](float t, Noise& n) mutable {
    return 0.25f * (std::sin(kTau * base * t) * (1 - noiseMix) + lp(n.next(), 0.3f) * noiseMix * 2);
  });
}

std::vector<float> tone(int rate, float seconds, float pitch, std::uint32_t seed) {
  return render(seconds, rate, seed,
                [pitch](float t, Noise&) { return 0.15f * envelope(t, 0.02f, 0.12f) * std::sin(kTau * pitch * t); });
}

}  // namespace

std::vector<float> synthesizeClip(const ClipRecipe& r, int rate, const std::atomic<bool>* cancel) {
  // Sets this thread's cancel flag and puts the earlier one back on each way out, exceptions
  // included. `saved` is initialised before the constructor body overwrites tCancel.
  struct Scope {
    const std::atomic<bool>* saved = tCancel;
    explicit Scope(const std::atomic<bool>* c) { tCancel = c; }
    ~Scope() { tCancel = saved; }
  } scope(cancel);
  const float s = r.seconds;
  switch (r.kind) {
    case ClipKind::Tone:
      return tone(rate, s, r.pitch, r.seed);
    case ClipKind::Wail:
      return voice(rate, s, r.pitch, r.seed, false);
    case ClipKind::Laugh:
      return voice(rate, s, r.pitch, r.seed, true);
    case ClipKind::Thunder:
      return thunder(rate, s, r.seed);
    case ClipKind::Growl:
      return growl(rate, s, r.pitch, r.seed);
    case ClipKind::Scream:
      return scream(rate, s, r.pitch, r.seed);
    case ClipKind::Click:
      return click(rate, s, r.pitch, r.seed);
    case ClipKind::Thud:
      return thud(rate, s, r.pitch, r.seed);
    case ClipKind::Music:
      return music(rate, s, r.notes, r.seed);
    case ClipKind::Hum:
      return hum(rate, s, r.pitch, r.noise, r.seed);
    case ClipKind::Heartbeat:
      return heartbeat(rate, s, r.pitch, r.seed);
  }
  return tone(rate, s, r.pitch, r.seed);
}

// Shares samplesFor with render, so the count matches a clip that was not cancelled.
size_t clipSampleCount(const ClipRecipe& recipe, int rate) { return samplesFor(recipe.seconds, rate); }

}  // namespace nn::audio

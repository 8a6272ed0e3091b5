#include "engine/desktop/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace nn::audio {
namespace {

constexpr float kTau = 6.2831853f;

struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

using Shape = std::function<float(float t, Noise& noise)>;

size_t samplesFor(float seconds, int rate) { return static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate))); }

std::vector<float> render(float seconds, int rate, std::uint32_t seed, const Shape& f) {
  std::vector<float> out(samplesFor(seconds, rate));
  Noise n{seed};
  for (size_t i = 0; i < out.size(); ++i) out[i] = std::clamp(f(static_cast<float>(i) / static_cast<float>(rate), n), -1.0f, 1.0f);
  // Short fades at both ends keep clicks out.
  const size_t fade = std::min(out.size() / 2, static_cast<size_t>(rate / 200));
  for (size_t i = 0; i < fade; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(fade);
    out[i] *= k;
    out[out.size() - 1 - i] *= k;
  }
  return out;
}

float envelope(float t, float attack, float decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }

// One-pole low-pass over noise, kept per call site through the lambda's state.
struct LowPass {
  float y = 0;
  float operator()(float x, float k) { return y += (x - y) * k; }
};

std::vector<float> cry(int rate, float seconds, bool laugh) {
  return render(seconds, rate, laugh ? 7 : 5, [laugh](float t, Noise& n) {
    // Syllables of a voiced tone with a wobbling pitch: long wails for crying, quick "ha"s for laughing.
    float period = laugh ? 0.22f : 0.8f;
    float phase = std::fmod(t, period) / period;
    float syllable = laugh ? std::sin(phase * 3.14159f) * (phase < 0.7f ? 1.0f : 0.0f)
                           : std::min(1.0f, phase * 8) * std::pow(1 - phase, 0.6f);
    float pitch = laugh ? 420 + 60 * std::sin(t * 9) : 480 + 140 * std::sin(phase * 3.14159f) + 20 * std::sin(t * 40);
    float voice = std::sin(kTau * pitch * t) + 0.5f * std::sin(kTau * pitch * 2 * t) + 0.25f * std::sin(kTau * pitch * 3 * t);
    return 0.3f * syllable * (voice + 0.15f * n.next());
  });
}

std::vector<float> thunder(int rate, float seconds) {
  LowPass lp, lp2;
  return render(seconds, rate, 13, [lp, lp2](float t, Noise& n) mutable {
    float crack = t < 0.15f ? n.next() * (1 - t / 0.15f) : 0;
    float rumble = lp2(lp(n.next(), 0.02f), 0.05f) * 6 * envelope(t, 0.08f, 1.2f) * (0.7f + 0.3f * std::sin(t * 7));
    return 0.8f * (crack * 0.6f + rumble);
  });
}

std::vector<float> demon(int rate, float seconds, float base, std::uint32_t seed) {
  LowPass lp;
  return render(seconds, rate, seed, [lp, base, seconds](float t, Noise& n) mutable {
    // A low growl: a buzzing saw with noise, rising and falling.
    float f = base * (1 + 0.3f * std::sin(t * 3) + 0.5f * t / seconds);
    float saw = 2 * std::fmod(f * t, 1.0f) - 1;
    float rough = lp(n.next(), 0.2f) * 2;
    return 0.45f * envelope(t, 0.1f, seconds * 0.6f) * (saw * 0.6f + rough * 0.6f) * (0.7f + 0.3f * std::sin(kTau * 30 * t));
  });
}

std::vector<float> scream(int rate, float seconds, float base, std::uint32_t seed) {
  return render(seconds, rate, seed, [base](float t, Noise& n) {
    float f = base * (1 + 0.6f * t) + 30 * std::sin(t * 50);
    float tone = std::sin(kTau * f * t) + 0.6f * std::sin(kTau * f * 1.5f * t) + 0.4f * std::sin(kTau * f * 2.7f * t);
    return 0.35f * envelope(t, 0.05f, 0.9f) * (tone * 0.6f + 0.5f * n.next());
  });
}

std::vector<float> click(int rate, float seconds, float pitch) {
  return render(seconds, rate, 3, [pitch](float t, Noise& n) {
    return 0.6f * envelope(t, 0.001f, 0.012f) * (std::sin(kTau * pitch * t) * 0.7f + 0.3f * n.next());
  });
}

std::vector<float> thud(int rate, float seconds, float pitch) {
  return render(seconds, rate, 17, [pitch](float t, Noise& n) {
    float f = pitch * (1 - 0.5f * t);
    return 0.8f * envelope(t, 0.003f, 0.09f) * (std::sin(kTau * f * t) + 0.3f * n.next());
  });
}

std::vector<float> music(int rate, float seconds) {
  // A slow minor drone with a music-box melody over it; 16 s (eight 2 s notes), made to loop.
  const float notes[] = {220.0f, 261.6f, 329.6f, 293.7f, 246.9f, 220.0f, 196.0f, 207.7f};
  return render(seconds, rate, 23, [notes](float t, Noise&) {
    float drone = 0.12f * (std::sin(kTau * 55 * t) + 0.6f * std::sin(kTau * 82.4f * t)) * (0.8f + 0.2f * std::sin(kTau * t / 8));
    int step = static_cast<int>(t / 2) % 8;
    float local = std::fmod(t, 2.0f);
    float bell = 0.12f * envelope(local, 0.01f, 0.6f) * (std::sin(kTau * notes[step] * 2 * t) + 0.3f * std::sin(kTau * notes[step] * 6 * t));
    return drone + bell;
  });
}

std::vector<float> hum(int rate, float seconds, float base, float noiseMix, std::uint32_t seed) {
  LowPass lp;
  return render(seconds, rate, seed, [lp, base, noiseMix](float t, Noise& n) mutable {
    return 0.25f * (std::sin(kTau * base * t) * (1 - noiseMix) + lp(n.next(), 0.3f) * noiseMix * 2);
  });
}

std::vector<float> tone(int rate, float seconds) {
  return render(seconds, rate, 1, [](float t, Noise&) { return 0.15f * envelope(t, 0.02f, 0.12f) * std::sin(kTau * 440 * t); });
}

// How a name's clip is made: its length, so it is known before the samples exist, and the maker.
struct Recipe {
  float seconds;
  std::function<std::vector<float>(int rate, float seconds)> make;
};

Recipe recipeFor(const std::string& name) {
  using std::placeholders::_1, std::placeholders::_2;
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  if (has("cry")) return {2.4f, std::bind(cry, _1, _2, false)};
  if (has("laugh")) return {1.6f, std::bind(cry, _1, _2, true)};
  if (has("thunder")) return {4.0f, thunder};
  if (has("music")) return {16.0f, music};
  if (name == "demon_growl") return {2.5f, std::bind(demon, _1, _2, 55.0f, 31u)};
  if (has("demon")) return {1.8f, std::bind(scream, _1, _2, 300.0f, 37u)};
  if (name == "scream_crawler") return {1.8f, std::bind(scream, _1, _2, 520.0f, 41u)};
  if (name == "scream_scarecrow") return {1.8f, std::bind(scream, _1, _2, 260.0f, 43u)};
  if (has("scream")) return {1.8f, std::bind(scream, _1, _2, name.back() == '2' ? 700.0f : 600.0f, 47u)};
  if (has("button") || has("switch")) return {0.08f, std::bind(click, _1, _2, has("switch") ? 1400.0f : 2000.0f)};
  if (name == "door_slam") return {0.6f, std::bind(thud, _1, _2, 70.0f)};
  if (has("thud")) return {0.4f, std::bind(thud, _1, _2, 110.0f)};
  if (has("footstep")) return {0.18f, std::bind(thud, _1, _2, 160.0f)};
  if (name == "cupboard_creak") return {1.5f, std::bind(demon, _1, _2, 30.0f, 53u)};
  if (has("creak")) return {3.0f, std::bind(demon, _1, _2, 22.0f, 71u)};
  if (has("hum")) return {4.0f, std::bind(hum, _1, _2, 60.0f, 0.2f, 59u)};
  if (has("static") || has("gas") || has("rain"))
    return {4.0f, std::bind(hum, _1, _2, 0.0f, 1.0f, has("rain") ? 61u : has("gas") ? 67u : 73u)};
  // Unknown names: a soft short tone.
  return {0.4f, tone};
}

}  // namespace

std::vector<float> synthesizeClip(const std::string& name, int rate) {
  const Recipe r = recipeFor(name);
  return r.make(rate, r.seconds);
}

size_t clipSampleCount(const std::string& name, int rate) { return samplesFor(recipeFor(name).seconds, rate); }

std::vector<std::string> clipNames() {
  return {"baby_cry",     "baby_laugh",    "thunder",         "background_music", "demon_growl",      "demon_scream",
          "scream_crawler", "scream_scarecrow", "scream_slender", "scream_slender2", "button_click", "switch_click",
          "door_slam",    "box_thud",      "footsteps",       "cupboard_creak",   "house_creaks",     "fridge_hum",
          "tv_static",    "gas_cloud",     "rain_on_windows"};
}

}  // namespace nn::audio

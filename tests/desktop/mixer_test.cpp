// The software mixer and the synthesised clips.
#include "engine/desktop/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "clip_test_support.h"
#include "engine/desktop/clip_synth.h"
#include "engine/desktop/frame_stats.h"

namespace nn::audio {
namespace {

using test::gameClips;
using test::recipeOf;

constexpr int kRate = 8000;

float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

std::vector<float> pull(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.mix(out.data(), frames);
  return out;
}

TEST(SynthesisedClips, EveryNamedClipSoundsAndDiffers) {
  std::vector<ClipRecipe> recipes;
  std::vector<std::vector<float>> seen;
  for (const std::string& name : gameClips().names()) {
    SCOPED_TRACE(name);
    // Names sharing a recipe share the sound.
    if (std::find(recipes.begin(), recipes.end(), recipeOf(name)) != recipes.end()) continue;
    auto s = synthesizeClip(recipeOf(name), kRate);
    ASSERT_GT(s.size(), static_cast<size_t>(kRate / 100));
    EXPECT_GT(peak(s), 0.05f);
    EXPECT_LE(peak(s), 1.0f);
    for (const auto& other : seen) EXPECT_NE(s, other);
    seen.push_back(s);
    recipes.push_back(recipeOf(name));
  }
  // An unknown clip still plays: a soft, short tone.
  auto unknown = synthesizeClip(recipeOf("no_such_clip"), kRate);
  EXPECT_GT(peak(unknown), 0.01f);
  EXPECT_LT(peak(unknown), 0.3f);
  EXPECT_LT(unknown.size(), static_cast<size_t>(kRate));
}

TEST(SynthesisedClips, LengthIsKnownWithoutMakingThem) {
  std::vector<std::string> names = gameClips().names();
  names.push_back("no_such_clip");
  for (int rate : {kRate, 22050})
    for (const std::string& name : names) {
      SCOPED_TRACE(name + " at " + std::to_string(rate));
      EXPECT_EQ(clipSampleCount(recipeOf(name), rate), synthesizeClip(recipeOf(name), rate).size());
    }
}

TEST(Mixer, VolumeScalesAndOneShotsOverlap) {
  Mixer m(kRate, gameClips());
  m.start(1, "baby_cry", 1.0f, false);
  auto loud = pull(m, 2000);
  m.stop(1);
  m.start(2, "baby_cry", 0.25f, false);
  auto quiet = pull(m, 2000);
  EXPECT_GT(peak(loud), 2.5f * peak(quiet));
  m.stop(2);
  // Two sounds at once are both heard: louder than either alone.
  m.start(3, "thunder", 0.4f, false);
  auto one = pull(m, 2000);
  m.stop(3);
  m.start(4, "thunder", 0.4f, false);
  m.start(5, "thunder", 0.4f, false);
  auto two = pull(m, 2000);
  EXPECT_GT(peak(two), 1.3f * peak(one));
  EXPECT_EQ(m.voiceCount(), 2u);
  for (float v : two) ASSERT_LE(std::fabs(v), 1.0f);
}

// The player's volumes: the master gain on every voice, a group's gain only on the clips the book
// puts in that group, both on voices already playing.
TEST(Mixer, MasterAndGroupVolumesScaleTheirClips) {
  const ClipBook book = ClipBook::parse(R"({"clips": [
      {"name": "song", "group": "music", "kind": "Hum", "seconds": 1, "pitch": 200},
      {"name": "bang", "group": "effects", "kind": "Hum", "seconds": 1, "pitch": 200},
      {"name": "plain", "kind": "Hum", "seconds": 1, "pitch": 200}]})",
                                        "test clips");
  auto level = [&](const std::string& clip, auto setup) {
    Mixer m(kRate, book);
    setup(m);
    m.start(1, clip, 0.5f, true);
    return peak(pull(m, 2000));
  };
  const auto none = [](Mixer&) {};
  const float full = level("song", none);
  ASSERT_GT(full, 0.05f);
  EXPECT_NEAR(level("song", [](Mixer& m) { m.setGroupVolume("music", 0.5f); }), std::tanh(std::atanh(full) * 0.5f),
              0.01f);
  EXPECT_NEAR(level("song", [](Mixer& m) { m.setGroupVolume("music", 0); }), 0, 1e-6);
  EXPECT_NEAR(level("bang", [](Mixer& m) { m.setGroupVolume("music", 0); }), full, 1e-4);
  EXPECT_NEAR(level("plain", [](Mixer& m) { m.setGroupVolume("effects", 0); }), full, 1e-4);
  for (const char* clip : {"song", "bang", "plain"})
    EXPECT_NEAR(level(clip, [](Mixer& m) { m.setMasterVolume(0); }), 0, 1e-6) << clip;
  // A change reaches a voice that plays already, and the gains multiply.
  Mixer m(kRate, book);
  m.start(1, "bang", 0.5f, true);
  pull(m, 500);
  m.setMasterVolume(0.5f);
  m.setGroupVolume("effects", 0.5f);
  EXPECT_NEAR(peak(pull(m, 2000)), std::tanh(std::atanh(full) * 0.25f), 0.01f);
}

TEST(Mixer, PauseHoldsStopEndsAndLoopsWrap) {
  Mixer m(kRate, gameClips());
  m.start(1, "button_click", 1, false);
  m.pause(1);
  EXPECT_EQ(peak(pull(m, 400)), 0.0f);
  m.resume(1);
  EXPECT_GT(peak(pull(m, 400)), 0.05f);
  // The click is 80 ms: past its end a one-shot is silent, a loop comes round again.
  pull(m, kRate);
  EXPECT_EQ(peak(pull(m, 400)), 0.0f);
  m.start(2, "button_click", 1, true);
  pull(m, kRate + 100);
  float loudest = 0;
  for (int i = 0; i < 4; ++i) loudest = std::max(loudest, peak(pull(m, 200)));
  EXPECT_GT(loudest, 0.05f);
  m.stop(2);
  m.stop(1);
  EXPECT_EQ(m.voiceCount(), 0u);
  EXPECT_EQ(peak(pull(m, 100)), 0.0f);
  // Unknown voices are ignored rather than crashing the mixer thread.
  m.setVolume(99, 1);
  m.pause(99);
  m.resume(99);
}

TEST(Mixer, PositionPansAndFadesWithDistance) {
  Mixer m(kRate, gameClips());
  m.setListener({0, 0, 0}, Quat{});
  m.start(1, "fridge_hum", 1, true);
  m.setPosition(1, {3, 0, 0});  // to the right
  auto right = pull(m, 2000);
  float l = 0, r = 0;
  for (size_t i = 0; i < right.size(); i += 2) l += std::fabs(right[i]), r += std::fabs(right[i + 1]);
  EXPECT_GT(r, 2 * l);
  m.setPosition(1, {0, 0, 40});
  auto far = pull(m, 2000);
  EXPECT_LT(peak(far), 0.5f * peak(right));
}

// Frames from the start until the last audible one.
size_t audibleFrames(const std::vector<float>& stereo) {
  size_t last = 0;
  for (size_t i = 0; i < stereo.size(); ++i)
    if (std::fabs(stereo[i]) > 1e-4f) last = i / 2 + 1;
  return last;
}

TEST(Mixer, ClipsAtHalfTheRateKeepTheirLengthAndPitch) {
  // An unknown name is a plain tone, so both rates make the same wave.
  Mixer half(kRate, kRate / 2, gameClips()), full(kRate, gameClips());
  EXPECT_NEAR(half.clipSeconds("some_new_clip"), 0.4f, 1e-3f);
  half.start(1, "some_new_clip", 1, false);
  full.start(1, "some_new_clip", 1, false);
  const auto a = pull(half, kRate), b = pull(full, kRate);
  EXPECT_NEAR(static_cast<double>(audibleFrames(a)), 0.4 * kRate, kRate * 0.005);
  EXPECT_NEAR(static_cast<double>(audibleFrames(a)), static_cast<double>(audibleFrames(b)), kRate * 0.005);
  double diff = 0, energy = 0;
  for (size_t i = 0; i < a.size(); i += 2) diff += std::fabs(a[i] - b[i]), energy += std::fabs(b[i]);
  EXPECT_LT(diff, 0.1 * energy);
}

// The table fills on a worker while the game starts; sounds asked for meanwhile must not suffer.
TEST(MixerWhileClipsAreMade, OneShotsPlayInFullAsIfEverythingWereReady) {
  Mixer ready(kRate, gameClips());
  ready.clips().fillInBackground();
  ready.clips().waitUntilFilled();
  // The longest one-shot is made last by the worker; the shortest is made first.
  for (const char* name : {"thunder", "button_click", "demon_growl"}) {
    SCOPED_TRACE(name);
    ready.start(1, name, 1, false);
    const auto expected = pull(ready, 5 * kRate);
    ready.stop(1);
    for (int round = 0; round < 3; ++round) {
      Mixer m(kRate, gameClips());
      m.synthesizeInBackground();
      m.start(1, name, 1, false);
      ASSERT_EQ(pull(m, 5 * kRate), expected);
    }
  }
}

TEST(MixerWhileClipsAreMade, LoopsStartOnceMadeAndStopBeingLoopsSafely) {
  Mixer m(kRate, gameClips());
  m.synthesizeInBackground();
  m.start(1, "background_music", 0.5f, true);
  m.start(2, "rain_on_windows", 0.5f, true);
  m.setLoop(2, false);  // from now on it may not start late: its clip is there at once
  m.stop(1);
  EXPECT_GT(peak(pull(m, 400)), 0.02f);
  m.stop(2);
  m.start(3, "background_music", 0.5f, true);
  pull(m, 400);  // may still be silent
  m.clips().waitUntilFilled();
  EXPECT_GT(peak(pull(m, 4000)), 0.02f);
  EXPECT_EQ(m.clips().readyCount(), m.clips().knownCount());
}

// The device thread mixes while the game starts, moves and stops voices and the worker makes clips:
// what it hears stays within the soft limit, and the looping voices are heard once made.
TEST(MixerWhileClipsAreMade, MixingThreadRunsBesideTheGameAndTheWorker) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Mixer m(kRate, kRate / 2, gameClips());
    std::atomic<bool> done{false}, heard{false}, wild{false};
    std::atomic<int> mixes{0};
    std::thread device([&] {
      std::vector<float> out(512);
      while (!done.load()) {
        m.mix(out.data(), 256);
        for (float v : out) {
          if (!std::isfinite(v) || std::fabs(v) > 1.0f) wild = true;
          if (std::fabs(v) > 0.01f) heard = true;
        }
        ++mixes;
      }
    });
    m.synthesizeInBackground();
    VoiceId id = 1;
    for (const std::string& name : gameClips().names()) {
      m.start(id, name, 0.3f, id % 2 == 0);
      m.setPosition(id, {1, 0, static_cast<float>(id)});
      if (id % 3 == 0) m.stop(id - 1);
      ++id;
    }
    if (round < 2) {
      // The last round lets the mixer go while its worker may still be busy.
      // Once every clip is made the loops sound within a few blocks (a minute of audio at most).
      m.clips().waitUntilFilled();
      const int from = mixes.load();
      while (!heard.load() && mixes.load() < from + 2000) std::this_thread::yield();
    }
    done = true;
    device.join();
    EXPECT_FALSE(wild.load()) << "a sample was not finite or beyond the soft limit";
    if (round < 2) {
      EXPECT_TRUE(heard.load());
    }
  }
}

TEST(FrameStats, NearestRankPercentiles) {
  std::vector<double> ms;
  for (int i = 1; i <= 100; ++i) ms.push_back(i);
  FrameTimeSummary s = summarizeFrameTimes(ms);
  EXPECT_EQ(s.frames, 100u);
  EXPECT_EQ(s.medianMs, 50);
  EXPECT_EQ(s.p90Ms, 90);
  EXPECT_EQ(s.p99Ms, 99);
  EXPECT_EQ(s.maxMs, 100);
  EXPECT_EQ(summarizeFrameTimes({7}).p99Ms, 7);
  EXPECT_EQ(summarizeFrameTimes({}).frames, 0u);
  EXPECT_EQ(frameStatsLine(summarizeFrameTimes({2, 4})),
            R"({"frames":2,"median_ms":2.0,"p90_ms":4.0,"p99_ms":4.0,"max_ms":4.0})");
}

}  // namespace
}  // namespace nn::audio

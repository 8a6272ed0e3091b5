// The clip table the mixer plays from: filled by a worker, or on demand by whoever asks first.
#include "engine/desktop/clip_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "clip_test_support.h"
#include "engine/desktop/clip_synth.h"

namespace nn::audio {
namespace {

using test::gameClips;
using test::recipeOf;

constexpr int kRate = 8000;

TEST(ClipTable, WorkerAndOnDemandMakeTheSameClipsOnce) {
  ClipTable onDemand(kRate, gameClips());
  ASSERT_EQ(onDemand.knownCount(), gameClips().names().size());
  EXPECT_EQ(onDemand.readyCount(), 0u);
  for (int round = 0; round < 3; ++round) {
    ClipTable filled(kRate, gameClips());
    filled.fillInBackground();
    // Asked for meanwhile, from the longest down: some are pending, one may be in the worker's hands.
    std::vector<std::string> names = gameClips().names();
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return clipSampleCount(recipeOf(a), kRate) > clipSampleCount(recipeOf(b), kRate);
    });
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const Clip& clip = filled.get(name);
      ASSERT_EQ(clip.samples, onDemand.get(name).samples);
      EXPECT_EQ(&clip, filled.readyAt(filled.indexOf(name)));  // made once, kept in place
    }
    filled.waitUntilFilled();
    EXPECT_FALSE(filled.filling());
    EXPECT_EQ(filled.readyCount(), filled.knownCount());
  }
  // 16-bit samples of what clip_synth makes.
  const std::vector<float> wave = synthesizeClip(recipeOf("baby_cry"), kRate);
  const Clip& cry = onDemand.get("baby_cry");
  ASSERT_EQ(cry.samples.size(), wave.size());
  for (size_t i = 0; i < wave.size(); i += 97) ASSERT_NEAR(cry.samples[i] / 32767.0f, wave[i], 1.0f / 32767);
  EXPECT_NEAR(onDemand.seconds("baby_cry"), static_cast<float>(wave.size()) / kRate, 1e-6f);
}

TEST(ClipTable, UnknownNamesAreMadeOnDemandAndKept) {
  ClipTable t(kRate, gameClips());
  EXPECT_EQ(t.indexOf("no_such_clip"), -1);
  const Clip& a = t.get("no_such_clip");
  EXPECT_FALSE(a.samples.empty());
  EXPECT_EQ(&a, &t.get("no_such_clip"));
  EXPECT_EQ(t.readyCount(), 0u);
}

TEST(ClipTable, ManyThreadsAskingAtOnceGetOneClip) {
  ClipTable t(kRate, gameClips());
  t.fillInBackground();
  std::vector<const Clip*> seen(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&t, &seen, i] { seen[i] = &t.get(i % 2 ? "thunder" : "unheard_of"); });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(std::set<const Clip*>(seen.begin(), seen.end()).size(), 2u);
}

TEST(ClipTable, GoesAwayCleanlyWhileTheWorkerIsBusy) {
  for (int round = 0; round < 5; ++round) {
    ClipTable t(kRate, gameClips());
    t.fillInBackground();
    t.fillInBackground();  // a second start is harmless
    if (round % 2) t.get("background_music");
  }
  ClipTable never(kRate, gameClips());
  never.waitUntilFilled();  // no worker: nothing to wait for
  EXPECT_FALSE(never.filling());
}

}  // namespace
}  // namespace nn::audio

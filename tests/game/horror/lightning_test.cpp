/*
 * Runs storms in simulated time and checks when their light goes on and off and when thunder is
 * played. The watch helper turns changes of the light into a list of flashes, thunder filters the
 * recorded one-shot plays, and the tests pair the two lists by index. Fixed timings are checked
 * against exact moments, random ones against their ranges and for variety. The remaining tests
 * stop the clock in the middle of a flash and leave out the clips.
 */
#include "game/horror/lightning.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/media/light.h"
#include "game/horror_test_support.h"

namespace nn::horrortest {
namespace {

// One step of 0.02 s plus a little for rounding.
constexpr double kFrame = 0.021;  // a routine resumes in the first frame at or after its time

// An off of -1 marks a flash that had not ended when the watch did.
struct Flash {
  double on, off = -1;
};

class LightningTest : public HorrorWorldTest {
 protected:
  /// Runs `seconds` in single-step frames and returns the flashes of the light on `path`.
  std::vector<Flash> watch(const std::string& path, double seconds) {
    Light* light = obj(path).getComponent<Light>();
    std::vector<Flash> flashes;
    // The light has to be dark when the watch begins: the first change must be a switch-on, since
    // a switch-off writes to the last flash in the list.
    bool was = light->enabled();
    const double until = world.clock().time() + seconds;
    while (world.clock().time() < until) {
      world.frame(0.02);
      if (light->enabled() == was) continue;
      was = light->enabled();
      if (was)
        flashes.push_back({world.clock().time()});
      else
        flashes.back().off = world.clock().time();
    }
    return flashes;
  }
  std::vector<PlayRecord> thunder(const std::string& path) {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : heard(path))
      if (r.what == PlayRecord::Play && r.oneShot) out.push_back(r);
    return out;
  }
};

TEST_F(LightningTest, FixedPausesAndFlashesKeepTheirTimes) {
  load("game_horror_lightning");
  // The third flash starts at 31 s and its clap may come as late as 32.75 s, so 33 s takes in
  // both.
  const std::vector<Flash> flashes = watch("Fixed", 33);
  ASSERT_EQ(flashes.size(), 3u);
  // Each cycle is 10 s dark and 0.5 s lit: 10, then 10 + 0.5 + 10 = 20.5, then 31.
  const double starts[] = {10, 20.5, 31};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(flashes[k].on, starts[k], kFrame) << "flash " << k;
    EXPECT_NEAR(flashes[k].off - flashes[k].on, 0.5, kFrame) << "flash " << k;
  }
  // One clap per flash, the only clip, 0.25 to 1.75 s after the flash begins.
  const std::vector<PlayRecord> claps = thunder("Fixed");
  ASSERT_EQ(claps.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(claps[k].clip, "thunder1");
    EXPECT_GE(claps[k].time, flashes[k].on + 0.25 - kFrame);
    EXPECT_LE(claps[k].time, flashes[k].on + 1.75 + kFrame);
  }
}

TEST_F(LightningTest, RandomPausesFlashesAndClipsStayWithinTheirRanges) {
  load("game_horror_lightning");
  const std::vector<Flash> flashes = watch("Storm", 120);
  // The longest cycle is 4 + 0.8 = 4.8 s, which gives about 25 flashes in 120 s, so 20 leaves
  // room.
  ASSERT_GE(flashes.size(), 20u);
  EXPECT_GE(flashes[0].on, 2 - kFrame);
  EXPECT_LE(flashes[0].on, 4 + kFrame);
  std::set<long> lengths, pauses;
  // Stops before the last flash, which has no following pause and may still be lit.
  for (size_t k = 0; k + 1 < flashes.size(); ++k) {
    const double on = flashes[k].off - flashes[k].on, dark = flashes[k + 1].on - flashes[k].off;
    EXPECT_GE(on, 0.25 - kFrame);
    EXPECT_LE(on, 0.8 + kFrame);
    EXPECT_GE(dark, 2 - kFrame);
    EXPECT_LE(dark, 4 + kFrame);
    lengths.insert(std::lround(on * 100));
    pauses.insert(std::lround(dark * 100));
  }
  EXPECT_GT(lengths.size(), 5u) << "flash lengths do not vary";
  EXPECT_GT(pauses.size(), 5u) << "dark pauses do not vary";

  const std::vector<PlayRecord> claps = thunder("Storm");
  std::set<std::string> clips;
  // Pairing by index holds because a clap comes at most 1.75 s after its flash, while the next
  // flash begins at least 0.25 + 2 = 2.25 s after it.
  for (size_t k = 0; k < claps.size(); ++k) {
    ASSERT_LT(k, flashes.size());
    EXPECT_GE(claps[k].time, flashes[k].on + 0.25 - kFrame) << "clap " << k;
    EXPECT_LE(claps[k].time, flashes[k].on + 1.75 + kFrame) << "clap " << k;
    clips.insert(claps[k].clip);
  }
  // Every flash but perhaps the last has had its clap by now.
  EXPECT_GE(claps.size() + 1, flashes.size());
  EXPECT_EQ(clips, (std::set<std::string>{"clapA", "clapB"}));
}

TEST_F(LightningTest, PausedGameHoldsTheFlashAndTheThunder) {
  load("game_horror_lightning");
  // 0.1 s into the flash that began at 10 s, and before the earliest clap at 10.25 s.
  runFor(10.1);
  Light* light = obj("Fixed").getComponent<Light>();
  ASSERT_TRUE(light->enabled());
  const size_t heardBefore = thunder("Fixed").size();
  world.clock().setTimeScale(0);
  // These frames would add up to 4 s, enough to end the flash and bring the clap if the routines
  // ignored the time scale.
  for (int i = 0; i < 200; ++i) world.frame(0.02);
  EXPECT_TRUE(light->enabled());
  EXPECT_EQ(thunder("Fixed").size(), heardBefore);
  world.clock().setTimeScale(1);
  // Reaches 11.8 s of game time, past the latest clap at 11.75 s.
  runFor(1.7);
  EXPECT_FALSE(light->enabled());
  EXPECT_EQ(thunder("Fixed").size(), 1u);
}

TEST_F(LightningTest, FlashesWithoutThunderClipsReportEachMissingClap) {
  GameObject* sky = world.createObject("DrySky");
  auto* light = sky->addComponent<Light>();
  light->setEnabled(false);
  auto* storm = sky->addComponent<Lightning>();
  // Equal limits take the chance out of the cycle, which becomes 1 s dark and 0.5 s lit.
  storm->offmin = storm->offMax = 1;
  storm->onMin = storm->onMax = 0.5f;
  storm->light = light;
  storm->audioSource = sky->addComponent<AudioSource>();
  // Flashes at 1, 2.5 and 4 s; the claps of the first two are due by 2.75 and 4.25 s.
  runFor(4.3);
  // At least two, because the third clap may fall due from 4.25 s on, just inside the run.
  EXPECT_GE(lines(LogLevel::error, "Lightning on 'DrySky' has no thunderSounds").size(), 2u);
  EXPECT_TRUE(light->enabled()) << "the flashes go on without thunder";
}

}  // namespace
}  // namespace nn::horrortest

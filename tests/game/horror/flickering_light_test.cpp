#include "game/horror/flickering_light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/media/light.h"
#include "game/horror_test_support.h"

namespace nn::horrortest {
namespace {

using W = FlickeringLight::WaveForm;

class FlickeringLightTest : public HorrorWorldTest {
 protected:
  FlickeringLightTest() {
    lamp = world.createObject("Lamp");
    light = lamp->addComponent<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    flicker = lamp->addComponent<FlickeringLight>();
  }
  /// Frames of 0.25 s (exact in the clock) up to game time `t`.
  void advanceTo(double t) {
    while (world.clock().time() < t - 1e-9) world.frame(0.25);
    ASSERT_DOUBLE_EQ(world.clock().time(), t);
  }

  GameObject* lamp;
  Light* light;
  FlickeringLight* flicker;
};

TEST_F(FlickeringLightTest, EvalWaveFollowsEveryWaveForm) {
  struct Case {
    double t;
    W wave;
    float frequency, phase, amplitude, baseStart, expected;
  };
  const float defaultFrequency = flicker->frequency;
  const Case cases[] = {
      // Defaults: a sine from -1 to 1 with a period of 2 s.
      {0.5, W::sin, defaultFrequency, 0, 1, 0, 1},
      {1.5, W::sin, defaultFrequency, 0, 1, 0, -1},
      {0.0, W::sin, 1, 0, 1, 0, 0},
      {0.25, W::sin, 1, 0, 1, 0, 1},
      {0.75, W::sin, 1, 0, 1, 0, -1},
      // Triangle: -1 at the cycle start, 1 at its middle (the falling branch: 3 - 2).
      {0.0, W::tri, 1, 0, 1, 0, -1},
      {0.25, W::tri, 1, 0, 1, 0, 0},
      {0.5, W::tri, 1, 0, 1, 0, 1},
      {0.75, W::tri, 1, 0, 1, 0, 0},
      // Square: 1 in the first half of every second, -1 in the second.
      {0.0, W::sqr, 1, 0, 1, 0, 1},
      {0.25, W::sqr, 1, 0, 1, 0, 1},
      {0.5, W::sqr, 1, 0, 1, 0, -1},
      {0.75, W::sqr, 1, 0, 1, 0, -1},
      {1.0, W::sqr, 1, 0, 1, 0, 1},
      // Sawtooth rises from 0 and drops back at the cycle start; the inverted one falls from 1.
      {0.0, W::saw, 1, 0, 1, 0, 0},
      {0.75, W::saw, 1, 0, 1, 0, 0.75f},
      {1.0, W::saw, 1, 0, 1, 0, 0},
      {0.0, W::inv, 1, 0, 1, 0, 1},
      {0.75, W::inv, 1, 0, 1, 0, 0.25f},
      {1.0, W::inv, 1, 0, 1, 0, 1},
      // Phase shifts the clock; a whole period changes nothing.
      {0.0, W::sin, 1, 0.25f, 1, 0, 1},
      {0.5, W::sin, defaultFrequency, 2, 1, 0, 1},
      {0.25, W::saw, 2, 0.5f, 1, 0, 0.5f},
      // Amplitude scales, baseStart offsets.
      {0.75, W::sqr, 1, 0, 2, 0.5f, -1.5f},
      {0.25, W::tri, 1, 0, 3, 1, 1},
      // Not a member: a flat 1 before scaling.
      {0.75, static_cast<W>(9), 1, 0, 2, 0.5f, 2.5f},
  };
  std::vector<Case> sorted(std::begin(cases), std::end(cases));
  std::stable_sort(sorted.begin(), sorted.end(), [](const Case& a, const Case& b) { return a.t < b.t; });
  for (const Case& c : sorted) {
    advanceTo(c.t);
    flicker->waveform = c.wave;
    flicker->frequency = c.frequency;
    flicker->phase = c.phase;
    flicker->amplitude = c.amplitude;
    flicker->baseStart = c.baseStart;
    EXPECT_NEAR(flicker->EvalWave(), c.expected, 1e-5f) << "wave " << static_cast<int>(c.wave) << " at t " << c.t
                                                        << " frequency " << c.frequency << " phase " << c.phase;
  }
}

TEST_F(FlickeringLightTest, NoiseIsFreshWithinItsScaledRange) {
  flicker->waveform = W::noise;
  flicker->amplitude = 0.5f;
  flicker->baseStart = 1;
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    const float v = flicker->EvalWave();
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 1.5f);
    seen.insert(v);
  }
  EXPECT_GT(seen.size(), 150u);
}

TEST_F(FlickeringLightTest, LightColourIsTheStartColourTimesTheWaveUnclamped) {
  flicker->waveform = W::sqr;
  flicker->frequency = 1;
  advanceTo(0.25);
  EXPECT_EQ(light->color, (Color{1, 0.5f, 0.25f, 1}));
  advanceTo(0.75);
  EXPECT_EQ(light->color, (Color{-1, -0.5f, -0.25f, -1}));
  flicker->amplitude = 3;
  advanceTo(1.25);
  // Always from the colour taken at start, never from the last frame's.
  EXPECT_EQ(light->color, (Color{3, 1.5f, 0.75f, 3}));
  EXPECT_EQ(field(*flicker, "originalColor"), json::array({1, 0.5, 0.25, 1}));
}

TEST_F(FlickeringLightTest, MissingLightIsReportedByName) {
  auto* bare = world.createObject("BareLamp")->addComponent<FlickeringLight>();
  for (int i = 0; i < 10; ++i) world.frame(0.02);
  // Said once: the component switches itself off instead of failing every frame.
  const auto errors = lines(LogLevel::error, "BareLamp");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("FlickeringLight on 'BareLamp' needs a Light on the same object"), std::string::npos);
  EXPECT_FALSE(bare->enabled());
}

}  // namespace
}  // namespace nn::horrortest

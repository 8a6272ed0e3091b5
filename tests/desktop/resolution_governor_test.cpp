// The "automatic" scene resolution against frame times at a 60 Hz display.
#include "engine/desktop/resolution_governor.h"

#include <gtest/gtest.h>

namespace nn::desktop {
namespace {

float run(ResolutionGovernor& g, int frames, double seconds, double hz = 60) {
  for (int i = 0; i < frames; ++i) g.update(seconds, hz);
  return g.scale();
}

TEST(ResolutionGovernor, StepsDownWhenFramesRunLongAndUpWhenThereIsRoom) {
  ResolutionGovernor g(0.5f);
  EXPECT_FLOAT_EQ(run(g, ResolutionGovernor::kWindow - 1, 0.05), 0.5f);  // no step before a full window
  EXPECT_FLOAT_EQ(run(g, 1, 0.05), 0.45f);
  EXPECT_FLOAT_EQ(run(g, 40 * ResolutionGovernor::kWindow, 0.05), ResolutionGovernor::kMinScale);
  EXPECT_FLOAT_EQ(run(g, 40 * ResolutionGovernor::kWindow, 0.001), ResolutionGovernor::kMaxScale);
  // Just inside the budget it holds: neither long nor with room for more pixels.
  g.reset(0.5f);
  EXPECT_FLOAT_EQ(run(g, 10 * ResolutionGovernor::kWindow, 0.8 / 60), 0.5f);
  // A faster display has a smaller budget; an unknown rate counts as 60 Hz.
  EXPECT_LT(run(g, 5 * ResolutionGovernor::kWindow, 0.8 / 60, 144), 0.5f);
  g.reset(0.5f);
  EXPECT_FLOAT_EQ(run(g, 10 * ResolutionGovernor::kWindow, 0.8 / 60, 0), 0.5f);
}

}  // namespace
}  // namespace nn::desktop

// The frame schedule without vsync: what the pacer asks to sleep at given moments (no clock is read).
#include "engine/desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace nn::desktop {
namespace {

using std::chrono::milliseconds;
using Clock = FramePacer::Clock;

TEST(FramePacer, PeriodFollowsTheDisplayAndIsSixtyHertzWhenUnknown) {
  struct Case {
    int hz;
    double ms;
  };
  for (const Case c : std::vector<Case>{{60, 16.667}, {144, 6.944}, {30, 33.333}, {0, 16.667}, {-1, 16.667}}) {
    const double ms = std::chrono::duration<double, std::milli>(FramePacer::periodFor(c.hz)).count();
    EXPECT_NEAR(ms, c.ms, 0.001) << c.hz << " Hz";
  }
}

TEST(FramePacer, FastFramesSleepTheRestOfThePeriodAndLateOnesMoveTheScheduleOn) {
  FramePacer pacer(milliseconds(10));
  const Clock::time_point t0{};
  struct Step {
    int atMs;    // when the frame before has finished
    int waitMs;  // what the pacer asks
  };
  const std::vector<Step> steps = {
      {0, 0},   // the first frame starts at once
      {3, 7},   // a 3 ms frame sleeps to 10
      {12, 8},  // started at 10, done at 12: sleeps to 20
      {35, 0},  // started at 20, 15 ms late: the next starts at once...
      {36, 9},  // ...and the schedule counts from 35, not from 30
      {46, 9},  // started at 45
      {65, 0},  // exactly due
      {66, 9},
  };
  for (const Step& s : steps)
    EXPECT_EQ(pacer.waitBefore(t0 + milliseconds(s.atMs)), milliseconds(s.waitMs)) << "at " << s.atMs << " ms";
}

TEST(FramePacer, AZeroPeriodNeverWaits) {
  FramePacer pacer(Clock::duration::zero());
  for (int ms : {0, 1, 1, 2})
    EXPECT_EQ(pacer.waitBefore(Clock::time_point{} + milliseconds(ms)), Clock::duration::zero());
}

}  // namespace
}  // namespace nn::desktop

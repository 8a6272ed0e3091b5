/*
 * Works out the sleep owed before each frame from the previous frame's start and a fixed period.
 */
#include "engine/desktop/frame_pacer.h"

namespace nn::desktop {

FramePacer::Clock::duration FramePacer::periodFor(int refreshHz) {
  const int hz = refreshHz > 0 ? refreshHz : 60;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

FramePacer::Clock::duration FramePacer::waitBefore(Clock::time_point now) {
  if (period_ <= Clock::duration::zero()) return Clock::duration::zero();
  if (!started_) {
    started_ = true;
    last_ = now;
    return Clock::duration::zero();
  }
  // With a 16 ms period and a start at 0, asking at 10 waits 6; asking at 20 waits nothing and
  // makes 20 the new base.
  const Clock::time_point due = last_ + period_;
  if (now >= due) {
    last_ = now;
    return Clock::duration::zero();
  }
  last_ = due;
  return due - now;
}

}  // namespace nn::desktop

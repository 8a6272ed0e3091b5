#pragma once
// Paces the windowed frames to the display's refresh when nothing else does (no vsync, or a display
// that does not block the swap): before each frame it says how long to sleep so that frames start
// one period apart. A frame that runs late starts the next at once and moves the schedule on rather
// than hurrying to catch up.
#include <chrono>

namespace nn::desktop {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// Frames `period` apart; a zero period never waits (the cap is off).
  explicit FramePacer(Clock::duration period) : period_(period) {}
  /// The period for a refresh rate in Hz; 60 Hz when the rate is unknown (0 or less).
  static Clock::duration periodFor(int refreshHz);

  /// How long to wait at `now` before the next frame starts; the frame is then taken to start at
  /// now + the wait.
  Clock::duration waitBefore(Clock::time_point now);
  Clock::duration period() const { return period_; }

 private:
  Clock::duration period_;
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace nn::desktop

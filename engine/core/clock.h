#pragma once
// The world's clocks. Game time is scaled by the time scale (0 stops it, and
// with it physics steps, scaled waits and delayed calls); real time goes on.
#include <cstdint>

#include "engine/core/assert.h"

namespace nn {

class Clock {
 public:
  /// Game clock in seconds (scaled).
  double time() const { return time_; }
  /// Real clock in seconds since the world started.
  double realTime() const { return realTime_; }
  /// Scaled seconds of this frame; the fixed step inside physics-step callbacks.
  float deltaTime() const { return inPhysicsStep_ ? static_cast<float>(fixedStep_) : static_cast<float>(delta_); }
  /// Real seconds of this frame.
  float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
  /// Game time at the current (or last) physics step.
  double fixedTime() const { return fixedTime_; }
  /// Seconds per physics step (0.02 by default).
  double fixedStep() const { return fixedStep_; }
  /// Positive; anything else is misuse and keeps the step as it was.
  void setFixedStep(double seconds) {
    NN_ASSERT(seconds > 0, "the fixed step must be positive");
    if (seconds > 0) fixedStep_ = seconds;
  }
  float timeScale() const { return scale_; }
  /// Negative values read as 0.
  void setTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
  /// Frames begun so far.
  std::int64_t frameCount() const { return frames_; }
  /// Longest game-time step one frame may take (keeps physics from spiralling after a stall).
  double maxDeltaTime() const { return maxDelta_; }
  void setMaxDeltaTime(double seconds) {
    NN_ASSERT(seconds > 0, "the longest frame step must be positive");
    if (seconds > 0) maxDelta_ = seconds;
  }

 private:
  friend class World;
  double time_ = 0, realTime_ = 0, delta_ = 0, realDelta_ = 0, fixedTime_ = 0, fixedStep_ = 0.02;
  double maxDelta_ = 1.0 / 3.0, accumulator_ = 0;
  float scale_ = 1;
  std::int64_t frames_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace nn

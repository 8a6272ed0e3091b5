#pragma once
// The "automatic" scene resolution: watches how long frames take and moves the share of the
// window the scene is drawn at so that a frame fits in one refresh of the display. Steps down at
// once when frames run long and back up only when there is clear room, so it settles instead of
// swinging. No GL or SDL: the runtime feeds it the measured times.
namespace nn::desktop {

class ResolutionGovernor {
 public:
  static constexpr float kMinScale = 0.25f, kMaxScale = 1.0f, kStep = 0.05f;
  /// Frames averaged over before a step.
  static constexpr int kWindow = 20;

  explicit ResolutionGovernor(float start = 0.5f) : scale_(start) {}
  /// One frame's work in seconds at a display refreshing `refreshHz` times a second (0 or less: 60).
  /// Returns the scale for the next frame.
  float update(double frameSeconds, double refreshHz);
  float scale() const { return scale_; }
  /// Starts the averaging again from `scale` (when the choice switches to automatic).
  void reset(float scale);

 private:
  float scale_;
  double sum_ = 0;
  int count_ = 0;
};

}  // namespace nn::desktop

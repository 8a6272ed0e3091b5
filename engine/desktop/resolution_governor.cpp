#include "engine/desktop/resolution_governor.h"

#include <algorithm>

namespace nn::desktop {

float ResolutionGovernor::update(double frameSeconds, double refreshHz) {
  const double budget = 1.0 / (refreshHz > 0 ? refreshHz : 60.0);
  sum_ += frameSeconds;
  if (++count_ < kWindow) return scale_;
  const double mean = sum_ / count_;
  sum_ = 0;
  count_ = 0;
  // The cost grows with the pixels, the square of the scale: a step up must still leave room.
  const double grown = (scale_ + kStep) * (scale_ + kStep) / (scale_ * scale_);
  if (mean > budget * 0.9)
    scale_ = std::max(kMinScale, scale_ - kStep);
  else if (mean * grown < budget * 0.75)
    scale_ = std::min(kMaxScale, scale_ + kStep);
  return scale_;
}

void ResolutionGovernor::reset(float scale) {
  scale_ = std::clamp(scale, kMinScale, kMaxScale);
  sum_ = 0;
  count_ = 0;
}

}  // namespace nn::desktop

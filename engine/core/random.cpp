#include "engine/core/random.h"

#include <algorithm>
#include <utility>

namespace nn {

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  // 2^24 + 1 evenly spaced values so both ends can come up. In double the ends come out exact;
  // in float, max - min may round up and overshoot max.
  constexpr std::uint64_t steps = std::uint64_t{1} << 24;
  std::uint64_t k = std::uniform_int_distribution<std::uint64_t>(0, steps)(engine_);
  double t = static_cast<double>(k) / static_cast<double>(steps);
  double v = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
  return std::clamp(static_cast<float>(v), min, max);
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

}  // namespace nn

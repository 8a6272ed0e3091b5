#include "engine/core/random.h"

#include <utility>

namespace nn {

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  // 2^24 + 1 evenly spaced values so both ends can come up.
  constexpr std::uint64_t steps = (1u << 24);
  std::uint64_t k = std::uniform_int_distribution<std::uint64_t>(0, steps)(engine_);
  return min + (max - min) * (static_cast<float>(k) / static_cast<float>(steps));
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

}  // namespace nn

#pragma once
// Seedable random numbers; one source per world so a run repeats exactly.
#include <cstdint>
#include <random>

namespace nn {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine_(seed) {}
  void seed(std::uint64_t seed) { engine_.seed(seed); }
  /// Uniform in [min, max], both ends included.
  float range(float min, float max);
  /// Uniform in [min, max), the top excluded; min when max <= min.
  int range(int min, int max);
  /// Uniform in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace nn

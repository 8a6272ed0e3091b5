/*
 * Adds an atomic, process-wide offset to the system clock on each read.
 */
#include "ads/ads_clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace nn {

namespace {
std::atomic<double> g_offset{0};
}

double AdsClock::now() {
  const double system = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return system + g_offset.load();
}

void AdsClock::advance(double seconds) {
  // The finite test also catches NaN, which would pass the comparison with zero.
  if (!std::isfinite(seconds) || seconds < 0)
    throw std::invalid_argument("the ads clock only moves forward, by a finite number of seconds (got " +
                                std::to_string(seconds) + ")");
  double was = g_offset.load();
  // A failed exchange reloads was, so two concurrent advances of 10 add up to 20.
  while (!g_offset.compare_exchange_weak(was, was + seconds)) {
  }
}

double AdsClock::offset() { return g_offset.load(); }

void AdsClock::resetForTests() { g_offset.store(0); }

}  // namespace nn

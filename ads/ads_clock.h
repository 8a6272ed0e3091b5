#pragma once
// The wall clock the ads module reads where an ad's age matters (a loaded ad goes stale after
// hours): the system's clock plus an offset that only moves forward, so a test or the console can
// let hours pass at once. Safe from any thread.
namespace nn {

class AdsClock {
 public:
  AdsClock() = delete;

  /// Seconds since 1970, the offset included.
  static double now();
  /// Moves the clock forward by `seconds` (finite, not negative); anything else is refused with
  /// std::invalid_argument.
  static void advance(double seconds);
  /// How far the clock has been moved forward in this run.
  static double offset();
  /// Back to the system's clock.
  static void resetForTests();
};

}  // namespace nn

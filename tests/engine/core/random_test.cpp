/*
 * Draws from a random source under fixed seeds, so each run sees the same values. The tests check
 * that float ranges can return both ends and accept them in either order, that integer ranges
 * leave out the top, and that equal seeds give equal sequences.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace nn {
namespace {

TEST(RandomTest, FloatRangeCoversBothEnds) {
  struct Case {
    float min, max;
  };
  // Ranges a few floats wide, so each end comes up often.
  for (Case c : std::vector<Case>{{1.0f, std::nextafter(1.0f, 2.0f)},
                                  {0.1f, std::nextafter(std::nextafter(0.1f, 1.0f), 1.0f)},
                                  {-0.3f, std::nextafter(-0.3f, 0.0f)},
                                  {1000.7f, std::nextafter(1000.7f, 2000.0f)}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    Random random(7);
    std::set<float> seen;
    for (int i = 0; i < 2000; ++i) {
      float v = random.range(c.min, c.max);
      // The bounds are compared exactly: rounding past an end by a single float must already fail.
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
      seen.insert(v);
    }
    EXPECT_TRUE(seen.count(c.min));
    EXPECT_TRUE(seen.count(c.max));
  }
}

TEST(RandomTest, FloatRangeStaysInsideWideAndReversedRanges) {
  Random random(3);
  for (int i = 0; i < 20000; ++i) {
    float a = random.range(0.1f, 0.7f);
    ASSERT_GE(a, 0.1f);
    ASSERT_LE(a, 0.7f);
    float b = random.range(5.0f, -5.0f);
    ASSERT_GE(b, -5.0f);
    ASSERT_LE(b, 5.0f);
    float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, IntRangeExcludesTheTop) {
  Random random(11);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(random.range(-2, 3));
  // -2..3 yields five values and not 3; an empty or reversed range, as in the next two checks,
  // returns its first argument.
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(random.range(4, 4), 4);
  EXPECT_EQ(random.range(4, 1), 4);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    float fa = a.range(0.0f, 10.0f);
    EXPECT_EQ(fa, b.range(0.0f, 10.0f));
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    differs = differs || fa != c.range(0.0f, 10.0f);
    // The result is dropped, but the draw keeps c making the same calls as a and b, so only its
    // seed sets it apart.
    c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
  a.seed(5);
  b.seed(5);
  EXPECT_EQ(a.value(), b.value());
}

}  // namespace
}  // namespace nn

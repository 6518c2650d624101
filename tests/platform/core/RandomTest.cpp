/*
 * Checks the seeded generator's repeatability, ranges and distribution, and the range and
 * smoothness of the noise function. Fixed seeds make the statistical checks give the same result
 * on each run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Math.h"
#include "platform/core/PerlinNoise.h"

using platform::PerlinNoise;
using platform::Random;

namespace {

TEST(Random, SameSeedSameNumbers) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // One differing draw is enough, as two streams may agree now and then by chance.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(r.Range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  // An empty range gives back its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(0, 1), 0);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
  Random r(9);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.Range(-1.0f, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  // The outer 0.01 is 1/200 of the range, so about 100 of the 20000 draws should land there.
  EXPECT_LT(lo, -0.99f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, InsideUnitCircleIsUniformOverTheArea) {
  Random r(11);
  int inner = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const auto p = r.InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    // Drawing the radius uniformly would crowd the centre and put about 71% of the points in here
    // instead of half.
    if (glm::length(p) < std::sqrt(0.5f)) ++inner;
  }
  // Half the area lies within radius sqrt(1/2).
  EXPECT_NEAR(static_cast<double>(inner) / n, 0.5, 0.02);
}

TEST(PerlinNoise, StaysAboutZeroToOneAndIsSmooth) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 4000; ++i) {
    const float x = static_cast<float>(i) * 0.173f, y = static_cast<float>(i) * 0.071f;
    const float v = PerlinNoise(x, y);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    EXPECT_NEAR(v, PerlinNoise(x + 0.001f, y), 0.01f);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
  // Gradient noise is zero at whole-number coordinates, which maps to the middle of the output
  // range.
  EXPECT_FLOAT_EQ(PerlinNoise(3, 4), 0.5f);
}

}  // namespace

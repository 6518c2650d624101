// The one seeded source of random numbers. With the same seed a run draws the same numbers on
// every machine (no standard-library distributions, whose output differs between libraries).
#pragma once

#include <cstdint>

#include "platform/core/Vector.h"

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive], both ends included.
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float Value();
  // Uniform point inside the unit circle.
  Vec2 InsideUnitCircle();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace platform

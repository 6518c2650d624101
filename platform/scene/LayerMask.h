// A set of layers as a field holds it: bit n stands for layer n. Scene files write it as a list of
// the names in their "layers" section, ["Hero", "Spell"], or (older files) as the number.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kLayerCount = 32;

struct LayerMask {
  int32_t bits = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int32_t mask) : bits(mask) {}  // NOLINT(google-explicit-constructor): a mask is its number
  constexpr operator int32_t() const { return bits; }  // NOLINT(google-explicit-constructor)
};

}  // namespace platform

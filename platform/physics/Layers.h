// Layers and layer masks. The game's contact handlers test a mask by exact single-bit equality:
// a mask matches a layer only when it equals 1 shifted left by that layer, so a mask naming two
// layers, or none, never matches. Queries take a mask as a set of layers instead.
#pragma once

#include <cstdint>

#include "platform/scene/LayerMask.h"

namespace platform {

inline bool MaskMatchesLayer(int32_t mask, int layer) {
  return layer >= 0 && layer < kLayerCount && static_cast<uint32_t>(mask) == (1u << static_cast<uint32_t>(layer));
}

inline bool MaskContainsLayer(int32_t mask, int layer) {
  return layer >= 0 && layer < kLayerCount && (static_cast<uint32_t>(mask) & (1u << static_cast<uint32_t>(layer))) != 0;
}

}  // namespace platform

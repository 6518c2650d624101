// A colour in four 8-bit channels (red, green, blue, alpha), as scene files write [r, g, b, a].
#pragma once

#include <cstdint>

#include "platform/core/Vector.h"

namespace platform {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  // Each channel over 255.
  Color ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};

}  // namespace platform

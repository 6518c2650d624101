// A colour in four 8-bit channels (red, green, blue, alpha), as scene files write [r, g, b, a].
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/FieldTraits.h"

namespace platform {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  // Each channel over 255.
  Color ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};

template <>
struct FieldTraits<Color32> {
  static void Read(const Json& j, Color32& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 4) ctx.Fail("expected four channels [r, g, b, a] from 0 to 255");
    uint8_t* channels[4] = {&out.r, &out.g, &out.b, &out.a};
    for (size_t i = 0; i < 4; ++i) {
      int v = 0;
      if (!j[i].is_number_integer() || !ReadInt32(j[i], v) || v < 0 || v > 255) {
        ctx.Fail("expected four channels [r, g, b, a] from 0 to 255");
      }
      *channels[i] = static_cast<uint8_t>(v);
    }
  }
  static void Visit(Color32&, const RefVisitor&) {}
};

}  // namespace platform

/*
 * Finds the quad shape for a sprite's shape name by scanning a small table with exact,
 * case-sensitive matches; Glyph has no entry, so no sprite name yields it.
 */
#include "platform/render/DrawList.h"

#include <array>
#include <utility>

namespace platform {

QuadShape QuadShapeOf(const std::string& spriteShape) {
  static constexpr std::array<std::pair<const char*, QuadShape>, 6> kShapes = {{
      {"rect", QuadShape::Rect},
      {"circle", QuadShape::Circle},
      {"ring", QuadShape::Ring},
      {"coin", QuadShape::Coin},
      {"speaker", QuadShape::Speaker},
      {"speakerMuted", QuadShape::SpeakerMuted},
  }};
  for (const auto& [name, shape] : kShapes) {
    if (spriteShape == name) return shape;
  }
  return QuadShape::Rect;
}

}  // namespace platform

/*
 * Maps sprite shape names to quad shapes and thickens thin shadow casters, both without GL.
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

glm::mat4 CastingModel(const glm::mat4& model, float least) {
  glm::mat4 cast = model;
  for (int axis = 0; axis < 3; ++axis) {
    const float length = glm::length(Vec3(model[axis]));
    // A 0.03 m axis with least 0.12 is scaled by 4; a zero axis has no direction to stretch and
    // would divide by zero. Column 3, the position, stays.
    if (length > 0.0f && length < least) cast[axis] = model[axis] * (least / length);
  }
  return cast;
}

}  // namespace platform

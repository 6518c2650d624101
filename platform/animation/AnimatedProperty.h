// What a component implements so that clip tracks can drive one of its values by name, beside
// the transform's position, rotation and scale (a canvas group takes "opacity"). The animator
// knows only this interface, not the components behind it.
#pragma once

#include <string_view>

#include "platform/core/Vector.h"

namespace platform {

class AnimatedProperty {
 public:
  virtual ~AnimatedProperty() = default;
  // Sets the named property from a track's sampled value ([x, y, z] of its keys); false when this
  // component has no property of that name.
  virtual bool SetAnimatedProperty(std::string_view property, Vec3 value) = 0;
};

}  // namespace platform

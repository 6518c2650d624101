// A half-line in world space: where it starts and which way it goes. Cameras make them from screen
// points; the physics casts them.
#pragma once

#include "platform/core/Vector.h"

namespace platform {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

}  // namespace platform

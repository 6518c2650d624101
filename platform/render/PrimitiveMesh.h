// The triangles of the primitive meshes (box, sphere, capsule, cylinder, disc, ring) at unit size,
// centred on the origin, with outward faces wound so that cross(b - a, c - a) points out.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector.h"

namespace platform {

struct PrimitiveMesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
};

// An unknown kind gives a box.
const PrimitiveMesh& GetPrimitiveMesh(const std::string& kind);

}  // namespace platform

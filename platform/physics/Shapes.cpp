// The Bullet shapes of the colliders.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {
namespace {

// Vertices and triangles of a primitive mesh of unit size, scaled afterwards.
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

MeshData Primitive(const std::string& kind) {
  MeshData m;
  constexpr int kSegments = 16;
  if (kind == "box") {
    for (int i = 0; i < 8; ++i) m.vertices.push_back(Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) m.indices.insert(m.indices.end(), {f[0], f[1], f[2]});
    return m;
  }
  // Round shapes: rings of vertices from bottom to top.
  std::vector<std::pair<float, float>> rings;  // (y, radius)
  if (kind == "cylinder") {
    rings = {{-0.5f, 0.0f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.0f}};
  } else if (kind == "disc") {
    rings = {{0.0f, 0.0f}, {0.0f, 0.5f}};
  } else {  // sphere and capsule (a capsule of unit size is a sphere stretched by its size)
    for (int i = 0; i <= 8; ++i) {
      const float a = -1.5707963f + 3.1415927f * static_cast<float>(i) / 8.0f;
      rings.emplace_back(0.5f * std::sin(a), 0.5f * std::cos(a));
    }
  }
  for (const auto& [y, r] : rings) {
    for (int s = 0; s < kSegments; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / kSegments;
      m.vertices.push_back(Vec3(r * std::cos(a), y, r * std::sin(a)));
    }
  }
  for (size_t ring = 0; ring + 1 < rings.size(); ++ring) {
    for (int s = 0; s < kSegments; ++s) {
      const int a = static_cast<int>(ring) * kSegments + s;
      const int b = static_cast<int>(ring) * kSegments + (s + 1) % kSegments;
      m.indices.insert(m.indices.end(), {a, b + kSegments, b, a, a + kSegments, b + kSegments});
    }
  }
  if (kind == "disc") {
    // Both faces: the disc is flat.
    const size_t n = m.indices.size();
    for (size_t i = 0; i < n; i += 3) m.indices.insert(m.indices.end(), {m.indices[i], m.indices[i + 2], m.indices[i + 1]});
  }
  return m;
}

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }

// Triangle meshes keep pointers into their data; this shape owns it.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
 public:
  explicit OwnedTriangleMeshShape(btTriangleMesh* mesh) : btBvhTriangleMeshShape(mesh, true), mesh_(mesh) {}
  ~OwnedTriangleMeshShape() override { delete mesh_; }

 private:
  btTriangleMesh* mesh_;
};

}  // namespace

btCollisionShape* BoxCollider::CreateShape(Vec3 scale, bool) const {
  return new btBoxShape(ToBt(glm::abs(size * scale) * 0.5f));
}

btCollisionShape* SphereCollider::CreateShape(Vec3 scale, bool) const {
  const Vec3 s = glm::abs(scale);
  return new btSphereShape(radius * std::max({s.x, s.y, s.z}));
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale, bool) const {
  const Vec3 s = glm::abs(scale);
  const int axis = std::clamp(direction, 0, 2);
  const float along = s[axis];
  const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  const float r = radius * across;
  const float cylinder = std::max(0.0f, height * along - 2.0f * r);
  if (axis == 0) return new btCapsuleShapeX(r, cylinder);
  if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
  return new btCapsuleShape(r, cylinder);
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale, bool forMovingBody) const {
  const MeshData m = Primitive(mesh);
  const Vec3 k = size * scale;
  if (forMovingBody) {
    auto* hull = new btConvexHullShape();
    for (const Vec3& v : m.vertices) hull->addPoint(ToBt(v * k), false);
    hull->recalcLocalAabb();
    return hull;
  }
  auto* tri = new btTriangleMesh();
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    tri->addTriangle(ToBt(m.vertices[static_cast<size_t>(m.indices[i])] * k), ToBt(m.vertices[static_cast<size_t>(m.indices[i + 1])] * k),
                     ToBt(m.vertices[static_cast<size_t>(m.indices[i + 2])] * k));
  }
  return new OwnedTriangleMeshShape(tri);
}

}  // namespace platform

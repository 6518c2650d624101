// The Bullet shapes of the colliders.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {
namespace {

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
  const PrimitiveMesh& m = GetPrimitiveMesh(mesh);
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

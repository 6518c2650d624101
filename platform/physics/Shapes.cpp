// The Bullet shapes of the colliders, the compound a body's colliders make, and the bounds and
// inertia of shapes.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/MathExtras.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace physics {
namespace {

// Triangle meshes keep pointers into their data; this shape owns it.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
 public:
  explicit OwnedTriangleMeshShape(btTriangleMesh* mesh) : btBvhTriangleMeshShape(mesh, true), mesh_(mesh) {}
  ~OwnedTriangleMeshShape() override { delete mesh_; }

 private:
  btTriangleMesh* mesh_;
};

// A hull turns as the solid box of its bounds; other shapes as Bullet reckons them.
btVector3 ShapeInertia(const btCollisionShape& shape, float mass) {
  btVector3 inertia(0, 0, 0);
  if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) {
    shape.calculateLocalInertia(mass, inertia);
    return inertia;
  }
  btVector3 lo, hi;
  ShapeBounds(shape, lo, hi);
  const btVector3 e = hi - lo;
  return mass / 12.0f * btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y());
}

}  // namespace

btCollisionShape* Proxy::Shape() const {
  if (children.empty() && placeholder) return placeholder.get();
  if (children.size() == 1 && children[0]->isConvex()) {
    const btTransform& t = compound->getChildTransform(0);
    if (t.getOrigin().length2() < 1e-12f && t.getRotation().getAngle() < 1e-6f) return children[0].get();
  }
  return compound.get();
}

// A hull's bounds are taken from its points: Bullet's own count its collision margin in, which
// would make a 10 cm arrow shaft 26 cm thick.
void ShapeBounds(const btCollisionShape& shape, btVector3& lo, btVector3& hi) {
  if (shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
    const auto& hull = static_cast<const btConvexHullShape&>(shape);
    lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    hi = -lo;
    for (int i = 0; i < hull.getNumPoints(); ++i) {
      lo.setMin(hull.getScaledPoint(i));
      hi.setMax(hull.getScaledPoint(i));
    }
    if (hull.getNumPoints() > 0) return;
  }
  shape.getAabb(btTransform::getIdentity(), lo, hi);
}

// Each shape takes a share of the mass by its volume (as its bounds measure it): each shape's own
// inertia turned into the body's axes, plus its share at its distance (parallel axes). Bullet
// keeps the diagonal only.
btVector3 CombinedInertia(const std::vector<MassPart>& parts, float mass) {
  if (parts.size() == 1 && parts[0].pose.getOrigin().length2() < 1e-12f && parts[0].pose.getRotation().getAngle() < 1e-6f) {
    return ShapeInertia(*parts[0].shape, mass);
  }
  std::vector<float> volumes;
  float total = 0.0f;
  for (const MassPart& part : parts) {
    btVector3 lo, hi;
    ShapeBounds(*part.shape, lo, hi);
    const btVector3 e = hi - lo;
    volumes.push_back(std::max(e.x() * e.y() * e.z(), 1e-9f));
    total += volumes.back();
  }
  btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (size_t i = 0; i < parts.size(); ++i) {
    const float m = mass * volumes[i] / total;
    const btVector3 own = ShapeInertia(*parts[i].shape, m);
    const btMatrix3x3& r = parts[i].pose.getBasis();
    btMatrix3x3 local(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z());
    btMatrix3x3 turned = r * local * r.transpose();
    const btVector3& d = parts[i].pose.getOrigin();
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        turned[a][b] += m * ((a == b ? d.length2() : 0.0f) - d[a] * d[b]);
      }
    }
    sum = sum + turned;
  }
  return btVector3(sum[0][0], sum[1][1], sum[2][2]);
}

btTransform LocalPose(const Collider& c, const SceneObject& owner) {
  const Transform& t = c.gameObject().transform();
  const Quat ownerRot = owner.transform().rotation();
  const Vec3 centre = t.TransformPoint(c.center);
  const Vec3 local = glm::inverse(ownerRot) * (centre - owner.transform().position());
  const Quat rot = glm::inverse(ownerRot) * t.rotation();
  return btTransform(ToBt(rot), ToBt(local));
}

void BuildShape(Proxy& p, bool moving) {
  p.compound = std::make_unique<btCompoundShape>();
  p.children.clear();
  for (Collider* c : p.colliders) {
    p.children.emplace_back(c->CreateShape(c->gameObject().transform().lossyScale(), moving));
    p.compound->addChildShape(LocalPose(*c, *p.owner), p.children.back().get());
  }
}

}  // namespace physics

using physics::ToBt;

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
  return new physics::OwnedTriangleMeshShape(tri);
}

}  // namespace platform

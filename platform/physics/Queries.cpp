// The world's queries: which colliders overlap a sphere, and what a ray hits first.
#include <algorithm>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using physics::FromBt;
using physics::Proxy;
using physics::ProxyOf;
using physics::ToBt;

// Tests a temporary sphere against the Bullet objects where they stand. Nothing here calls
// SyncTransformsIn, so an object moved since the last step can still be found at its old place.
// The collision matrix plays no part, only layerMask.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int32_t layerMask) {
  struct Callback : btCollisionWorld::ContactResultCallback {
    int32_t mask = 0;
    std::vector<Collider*> found;
    // Only a collider in the mask can be found: the others are not tested at all.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!p) return false;
      // One matching collider lets a whole body through, so addSingleResult checks the layer again
      // for the collider touched. A body with only triggers has an empty list here and is passed
      // over.
      return std::any_of(p->colliders.begin(), p->colliders.end(),
                         [this](const Collider* c) { return c && MaskContainsLayer(mask, c->gameObject().layer); });
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // The query sphere is one side; the other side is the collider found.
      const Proxy* p = ProxyOf(w0->getCollisionObject());
      int index = index0;
      // The probe carries no user pointer, so a null proxy means this side is the sphere.
      if (!p) {
        p = ProxyOf(w1->getCollisionObject());
        index = index1;
      }
      if (!p) return 0;
      Collider* c = p->ColliderAt(index);
      if (c && MaskContainsLayer(mask, c->gameObject().layer)) found.push_back(c);
      return 0;
    }
  };
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Callback cb;
  cb.mask = layerMask;
  impl_->world->contactTest(&probe, cb);
  // A collider can be reported once per contact point. Ids are unique and rise in joining order,
  // so sorting puts repeats side by side for unique: 7, 3, 7 becomes 3, 7.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  return cb.found;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, RaycastHit& hit) {
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    int32_t mask = 0;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!p) return false;
      for (const Collider* c : p->colliders) {
        if (MaskContainsLayer(mask, c->gameObject().layer)) return true;
      }
      return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      const Proxy* p = ProxyOf(r.m_collisionObject);
      const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const Collider* c = p ? p->ColliderAt(index) : nullptr;
      // Returning the present fraction keeps the nearest hit as it was, so a collider outside the
      // mask does not hide what lies behind it.
      if (!c || !MaskContainsLayer(mask, c->gameObject().layer)) return m_closestHitFraction;
      // Stored together with the hit the base class records, so both name the same one. Without
      // shape info it is -1, which ColliderAt ignores for a lone collider.
      child = index;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + glm::normalize(ray.direction) * maxDistance);
  Callback cb(from, to);
  cb.mask = layerMask;
  impl_->world->rayTest(from, to, cb);
  // A miss leaves the caller's hit untouched.
  if (!cb.hasHit()) return false;
  const Proxy* p = ProxyOf(cb.m_collisionObject);
  hit.collider = p ? p->ColliderAt(cb.child) : nullptr;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld);
  // The ray is maxDistance long whatever the length of ray.direction: fraction 0.25 of 20 gives 5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return hit.collider != nullptr;
}

}  // namespace platform

// Sweeps for fast movers. Fast bodies and moving triggers sweep from their last to their new
// place, so that a thin trigger between the two is not passed unseen (Bullet's own continuous
// collision ignores triggers). What a sweep crosses counts as a contact reached this step.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"

namespace platform {
namespace {

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  explicit SweepCallback(std::vector<std::pair<const btCollisionObject*, int>>& found) : hits(found) {}
  const btCollisionObject* self = nullptr;
  const physics::LayerFilter* layers = nullptr;  // what the sweeper's layer may meet
  bool triggersOnly = true;
  std::vector<std::pair<const btCollisionObject*, int>>& hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    const bool isTrigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if (!isTrigger && triggersOnly) return false;
    return layers->needBroadphaseCollision(const_cast<btBroadphaseProxy*>(self->getBroadphaseHandle()), proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    hits.emplace_back(r.m_hitCollisionObject, child);
    return 1.0f;  // keep collecting
  }
};

}  // namespace

void PhysicsWorld::Impl::SweepFastMovers() {
  for (physics::Proxy* p : sweepers) {
    if (!p->object->getBroadphaseHandle()) continue;  // left out of a full world
    const btTransform& now = p->object->getWorldTransform();
    const btVector3 travel = now.getOrigin() - p->lastPosition;
    btVector3 lo, hi;
    p->compound->getAabb(btTransform::getIdentity(), lo, hi);
    const float radius = std::max(0.01f, 0.5f * (hi - lo).length());
    if (travel.length() < radius) continue;  // the narrow phase sees anything it could cross
    btSphereShape sphere(radius * 0.5f);
    sweepHits.clear();
    SweepCallback cb(sweepHits);
    cb.self = p->object.get();
    cb.layers = &filter;
    // Bullet's own continuous collision stops a fast solid at solids; a trigger sees everything.
    cb.triggersOnly = !p->trigger;
    btTransform from(now.getRotation(), p->lastPosition), to(now.getRotation(), now.getOrigin());
    world->convexSweepTest(&sphere, from, to, cb);
    for (const auto& [object, child] : sweepHits) {
      const physics::Proxy* other = physics::ProxyOf(object);
      if (!other) continue;
      Collider* mine = p->colliders.front();
      Collider* theirs = other->ColliderAt(child);
      if (!mine || !theirs) continue;
      physics::PairState& s = contacts.Touch(mine, theirs);
      s.reached = true;
      s.point = physics::FromBt(now.getOrigin());
    }
  }
}

}  // namespace platform

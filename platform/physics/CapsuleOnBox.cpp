// A capsule standing on a box (a warrior or the hero on the arena's ground): the box's top face
// meets the capsule's end spheres, worked out directly instead of by Bullet's general convex
// search, which iterates for every such pair every step. Anything else about a capsule and a box
// (a side or an edge in reach, a capsule sunk below the face) goes to Bullet's own algorithm.
#include <new>

#include "platform/physics/PhysicsInternal.h"

namespace platform::physics {
namespace {

class CapsuleOnBox : public btCollisionAlgorithm {
 public:
  CapsuleOnBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* capsule,
               const btCollisionObjectWrapper* box, btCollisionAlgorithmCreateFunc* general)
      : btCollisionAlgorithm(ci), general_(general), shared_(ci.m_manifold) {
    // The capsule first: the manifold's B is the box, whose face gives the normal.
    if (!shared_ && m_dispatcher->needsCollision(capsule->getCollisionObject(), box->getCollisionObject())) {
      own_ = m_dispatcher->getNewManifold(capsule->getCollisionObject(), box->getCollisionObject());
    }
  }
  ~CapsuleOnBox() override {
    if (own_) m_dispatcher->releaseManifold(own_);
    if (fallback_) {
      fallback_->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                        btManifoldResult* out) override {
    const bool capsuleFirst = a->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleWrap = capsuleFirst ? a : b;
    const btCollisionObjectWrapper* boxWrap = capsuleFirst ? b : a;
    btPersistentManifold* manifold = shared_ ? shared_ : own_;
    if (!manifold) return;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btTransform& capsulePose = capsuleWrap->getWorldTransform();
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar radius = capsule->getRadius();
    btVector3 axis(0, 0, 0);
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    // The end spheres' centres in the box's frame, its top face at y = half.y.
    const btTransform toBox = boxPose.inverseTimes(capsulePose);
    const btVector3 ends[2] = {toBox(axis), toBox(-axis)};
    bool onTop = true;
    for (const btVector3& e : ends) {
      onTop = onTop && e.y() > half.y() && btFabs(e.x()) <= half.x() - radius && btFabs(e.z()) <= half.z() - radius;
    }
    if (!onTop) {
      if (own_) own_->clearManifold();
      General(a, b)->processCollision(a, b, info, out);
      return;
    }
    ClearGeneral();
    out->setPersistentManifold(manifold);
    // The point and normal go on the manifold's second object: the box, unless a compound made it.
    const bool boxSecond = manifold->getBody1() == boxWrap->getCollisionObject();
    const btVector3 up = boxPose.getBasis().getColumn(1);
    for (const btVector3& e : ends) {
      const btScalar distance = e.y() - radius - half.y();
      // Points farther than the manifold keeps are left out by the result itself.
      if (boxSecond) {
        out->addContactPoint(up, boxPose(btVector3(e.x(), half.y(), e.z())), distance);
      } else {
        out->addContactPoint(-up, boxPose(btVector3(e.x(), e.y() - radius, e.z())), distance);
      }
    }
    if (own_ && own_->getNumContacts() > 0) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (own_) manifolds.push_back(own_);
    if (fallback_) fallback_->getAllContactManifolds(manifolds);
  }

 private:
  btCollisionAlgorithm* General(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    if (!fallback_) {
      btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
      ci.m_manifold = shared_;
      fallback_ = general_->CreateCollisionAlgorithm(ci, a, b);
    }
    return fallback_;
  }
  // Bullet's algorithm keeps its own points: gone once the face takes over again.
  void ClearGeneral() {
    if (!fallback_ || shared_) return;
    btManifoldArray manifolds;
    fallback_->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }

  btCollisionAlgorithmCreateFunc* general_;
  btPersistentManifold* shared_;  // given by a compound holding the box, else null
  btPersistentManifold* own_ = nullptr;
  btCollisionAlgorithm* fallback_ = nullptr;
};

class CapsuleOnBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
 public:
  explicit CapsuleOnBoxCreateFunc(btCollisionAlgorithmCreateFunc* general) : general_(general) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleOnBox));
    const bool capsuleFirst = a->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    return new (memory) CapsuleOnBox(ci, capsuleFirst ? a : b, capsuleFirst ? b : a, general_);
  }

 private:
  btCollisionAlgorithmCreateFunc* general_;
};

}  // namespace

std::unique_ptr<btCollisionAlgorithmCreateFunc> UseCapsuleOnBox(btCollisionDispatcher& dispatcher,
                                                                btCollisionConfiguration& config) {
  auto made = std::make_unique<CapsuleOnBoxCreateFunc>(
      config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, made.get());
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, made.get());
  return made;
}

}  // namespace platform::physics

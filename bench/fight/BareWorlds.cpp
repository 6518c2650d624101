#include "BareWorlds.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include "platform/navigation/NavigationInternal.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace fight_bench {

struct BareBullet::Parts {
  explicit Parts(const std::array<uint32_t, platform::kLayerCount>& m) : matrix(m), filter(matrix) {}
  std::array<uint32_t, platform::kLayerCount> matrix;
  platform::physics::LayerFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // The engine's collision algorithms, so that the two differ only in the engine's own work.
  std::unique_ptr<btCollisionAlgorithmCreateFunc> capsuleOnBox = platform::physics::UseCapsuleOnBox(dispatcher, config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // The bodies the engine holds where their objects are (a warrior the crowd walks): where they
  // were copied, as the engine puts them back before each step. Left to their copied speed they
  // would glide off and touch less than in the engine.
  std::vector<std::pair<btRigidBody*, btTransform>> held;
  // A collider without a body of its own on a free body's object (an arrow's trigger) goes where
  // the body went, as the engine takes it along: the follower, the body, and where the follower
  // sits on the body.
  struct Follower {
    btCollisionObject* object;
    const btCollisionObject* body;
    btTransform onBody;
  };
  std::vector<Follower> followers;
};

namespace {

// The free body (moved by Bullet, not by its object) whose object `o` sits on or under.
const btCollisionObject* FreeBodyCarrying(const btCollisionObject& o, const btCollisionObjectArray& all) {
  const platform::physics::Proxy* p = platform::physics::ProxyOf(&o);
  if (!p || p->body || !p->owner) return nullptr;
  for (int i = 0; i < all.size(); ++i) {
    const platform::physics::Proxy* q = platform::physics::ProxyOf(all[i]);
    if (!q || !q->body || q->body->followsTransform() || !q->owner) continue;
    for (const platform::Transform* t = &p->owner->transform(); t; t = t->parent()) {
      if (t == &q->owner->transform()) return all[i];
    }
  }
  return nullptr;
}

}  // namespace

// The shapes are the engine's own (shared, not copied); each object gets the engine's flags,
// mass, damping, factors, gravity, velocity and broadphase group, and the engine's proxy as its
// user pointer so that the same layer filter applies.
BareBullet::BareBullet(const platform::PhysicsWorld& from) {
  const platform::PhysicsWorld::Impl& im = from.internals();
  parts_ = std::make_unique<Parts>(im.matrix);
  btDiscreteDynamicsWorld& world = parts_->world;
  world.getPairCache()->setOverlapFilterCallback(&parts_->filter);
  world.setGravity(im.world->getGravity());
  world.setForceUpdateAllAabbs(false);
  const btCollisionObjectArray& all = im.world->getCollisionObjectArray();
  std::unordered_map<const btCollisionObject*, btCollisionObject*> copies;
  for (int i = 0; i < all.size(); ++i) {
    const btCollisionObject* o = all[i];
    const btBroadphaseProxy* handle = o->getBroadphaseHandle();
    const int group = handle ? handle->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
    const int mask = handle ? handle->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
    btCollisionShape* shape = const_cast<btCollisionShape*>(o->getCollisionShape());
    if (const btRigidBody* rb = btRigidBody::upcast(o)) {
      const float mass = rb->getInvMass() > 0.0f ? 1.0f / rb->getInvMass() : 0.0f;
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, rb->getLocalInertia());
      auto copy = std::make_unique<btRigidBody>(info);
      copy->setWorldTransform(rb->getWorldTransform());
      copy->setCollisionFlags(rb->getCollisionFlags());
      copy->setActivationState(DISABLE_DEACTIVATION);
      copy->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
      copy->setLinearFactor(rb->getLinearFactor());
      copy->setAngularFactor(rb->getAngularFactor());
      copy->setFlags(rb->getFlags());
      copy->setLinearVelocity(rb->getLinearVelocity());
      copy->setAngularVelocity(rb->getAngularVelocity());
      copy->setCcdMotionThreshold(rb->getCcdMotionThreshold());
      copy->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
      copy->setUserPointer(o->getUserPointer());
      world.addRigidBody(copy.get(), group, mask);
      copy->setGravity(rb->getGravity());
      const platform::physics::Proxy* proxy = platform::physics::ProxyOf(o);
      if (!rb->isStaticOrKinematicObject() && proxy && proxy->body && proxy->body->followsTransform()) {
        parts_->held.emplace_back(copy.get(), rb->getWorldTransform());
      }
      copies[o] = copy.get();
      parts_->objects.push_back(std::move(copy));
    } else {
      auto copy = std::make_unique<btCollisionObject>();
      copy->setCollisionShape(shape);
      copy->setWorldTransform(o->getWorldTransform());
      copy->setCollisionFlags(o->getCollisionFlags());
      copy->setActivationState(DISABLE_DEACTIVATION);
      copy->setUserPointer(o->getUserPointer());
      world.addCollisionObject(copy.get(), group, mask);
      copies[o] = copy.get();
      parts_->objects.push_back(std::move(copy));
    }
  }
  for (int i = 0; i < all.size(); ++i) {
    if (const btCollisionObject* body = FreeBodyCarrying(*all[i], all)) {
      parts_->followers.push_back(
          {copies[all[i]], copies[body], body->getWorldTransform().inverse() * all[i]->getWorldTransform()});
    }
  }
}

BareBullet::~BareBullet() {
  for (auto& o : parts_->objects) parts_->world.removeCollisionObject(o.get());
}

void BareBullet::Step(float dt) {
  for (auto& [body, pose] : parts_->held) {
    body->setWorldTransform(pose);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
  for (const Parts::Follower& f : parts_->followers) {
    f.object->setWorldTransform(f.body->getWorldTransform() * f.onBody);
    parts_->world.updateSingleAabb(f.object);
  }
  parts_->world.stepSimulation(dt, 0, dt);
}

int BareBullet::manifolds() const { return parts_->dispatcher.getNumManifolds(); }

struct BareCrowd::Parts {
  dtCrowd* crowd = nullptr;
  ~Parts() { dtFreeCrowd(crowd); }
};

BareCrowd::BareCrowd(const platform::NavigationSystem& from) : parts_(std::make_unique<Parts>()) {
  const platform::NavigationSystem::Impl& nv = from.internals();
  dtCrowd* crowd = nv.nav.crowd();
  if (!crowd || !nv.nav.mesh()) return;
  parts_->crowd = dtAllocCrowd();
  parts_->crowd->init(platform::navigation_detail::kMaxAgents, platform::navigation_detail::kCrowdAgentRadius, nv.nav.mesh());
  parts_->crowd->setObstacleAvoidanceParams(0, crowd->getObstacleAvoidanceParams(0));
  for (int i = 0; i < crowd->getAgentCount(); ++i) {
    const dtCrowdAgent* ag = crowd->getAgent(i);
    if (!ag->active) continue;
    const int index = parts_->crowd->addAgent(ag->npos, &ag->params);
    if (index < 0) continue;
    ++agents_;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      // Walking on as the engine's agent walks: on the same path at the same speed.
      dtCrowdAgent* to = parts_->crowd->getEditableAgent(index);
      to->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
      to->corridor.setCorridor(ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount());
      to->partial = ag->partial;
      to->topologyOptTime = ag->topologyOptTime;
      to->desiredSpeed = ag->desiredSpeed;
      dtVcopy(to->dvel, ag->dvel);
      dtVcopy(to->nvel, ag->nvel);
      dtVcopy(to->vel, ag->vel);
      std::copy_n(ag->cornerVerts, DT_CROWDAGENT_MAX_CORNERS * 3, to->cornerVerts);
      std::copy_n(ag->cornerFlags, DT_CROWDAGENT_MAX_CORNERS, to->cornerFlags);
      std::copy_n(ag->cornerPolys, DT_CROWDAGENT_MAX_CORNERS, to->cornerPolys);
      to->ncorners = ag->ncorners;
      to->targetState = ag->targetState;
      to->targetRef = ag->targetRef;
      dtVcopy(to->targetPos, ag->targetPos);
      to->targetReplan = ag->targetReplan;
      to->targetReplanTime = ag->targetReplanTime;
    } else if (ag->targetRef) {
      // Still waiting for its path: asks for it again.
      parts_->crowd->requestMoveTarget(index, ag->targetRef, ag->targetPos);
    }
  }
}

BareCrowd::~BareCrowd() = default;

void BareCrowd::Update(float dt) {
  if (parts_->crowd) parts_->crowd->update(dt, nullptr);
}

}  // namespace fight_bench

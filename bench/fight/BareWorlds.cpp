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
  // The engine's broadphase too.
  std::unique_ptr<btBroadphaseInterface> broadphase = platform::physics::MakeBroadphase();
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, broadphase.get(), &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // Each copy with the engine's part it stands for (its body, or its collider on its own, found
  // again by handle) and the engine's proxy of it: once the engine drops or remakes that proxy
  // (and frees its shapes) the copy leaves this world too.
  struct Copy {
    btCollisionObject* object;
    platform::Ref<platform::Component> key;
    const platform::physics::Proxy* proxy;
    bool present = true;
  };
  std::vector<Copy> copies;
  // A copy that follows its object in the engine (held, kinematic, or a collider on its own):
  // where it was copied, or where TakePoses last found it. A body the engine holds where its
  // object is (a warrior the crowd walks) is put there before every step, as the engine puts it
  // back: left to its copied speed it would glide off and touch less than in the engine.
  struct Followed {
    size_t copy;
    bool heldBody;
    btTransform pose;
    btVector3 velocity{0, 0, 0};
    bool taken = false;
  };
  std::vector<Followed> followed;
  // The copies gone from the engine since this world was made.
  void DropGone(const platform::PhysicsWorld::Impl& im);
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
      if (proxy && proxy->body) {
        if (proxy->body->followsTransform()) {
          parts_->followed.push_back({parts_->copies.size(), !rb->isStaticOrKinematicObject(), rb->getWorldTransform()});
        }
        parts_->copies.push_back({copy.get(), platform::Ref<platform::Component>(proxy->body), proxy});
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
      const platform::physics::Proxy* proxy = platform::physics::ProxyOf(o);
      if (proxy && !proxy->colliders.empty()) {
        parts_->followed.push_back({parts_->copies.size(), false, o->getWorldTransform()});
        parts_->copies.push_back({copy.get(), platform::Ref<platform::Component>(proxy->colliders[0]), proxy});
      }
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
  for (auto& o : parts_->objects) {
    if (o->getBroadphaseHandle()) parts_->world.removeCollisionObject(o.get());
  }
}

void BareBullet::Parts::DropGone(const platform::PhysicsWorld::Impl& im) {
  for (Copy& c : copies) {
    if (!c.present) continue;
    const platform::Component* key = c.key.get();
    const auto it = key ? im.proxies.find(key) : im.proxies.end();
    // A proxy made again may sit where the old one did: its shape tells them apart.
    if (it != im.proxies.end() && it->second.get() == c.proxy && it->second->Shape() == c.object->getCollisionShape()) continue;
    world.removeCollisionObject(c.object);
    c.present = false;
  }
  std::erase_if(followers, [this](const Follower& f) {
    auto gone = [this](const btCollisionObject* o) {
      return std::any_of(copies.begin(), copies.end(), [o](const Copy& c) { return c.object == o && !c.present; });
    };
    return gone(f.object) || gone(f.body);
  });
}

void BareBullet::DropGone(const platform::PhysicsWorld& from) { parts_->DropGone(from.internals()); }

void BareBullet::TakePoses(const platform::PhysicsWorld& from, float dt) {
  const platform::PhysicsWorld::Impl& im = from.internals();
  parts_->DropGone(im);
  for (Parts::Followed& f : parts_->followed) {
    const Parts::Copy& c = parts_->copies[f.copy];
    f.taken = false;
    if (!c.present) continue;
    const btTransform pose = c.proxy->ObjectPose();
    f.velocity = f.heldBody && dt > 0.0f ? (pose.getOrigin() - f.pose.getOrigin()) / dt : btVector3(0, 0, 0);
    if (f.velocity.length2() > 30.0f * 30.0f) f.velocity.setZero();  // put there, as the engine sees it
    f.pose = pose;
    f.taken = true;
  }
}

void BareBullet::Step(float dt) {
  for (const Parts::Followed& f : parts_->followed) {
    const Parts::Copy& c = parts_->copies[f.copy];
    if (!c.present || (!f.taken && !f.heldBody)) continue;
    btCollisionObject* copy = c.object;
    if (f.heldBody) {
      auto* rb = static_cast<btRigidBody*>(copy);
      rb->setWorldTransform(f.pose);
      rb->setLinearVelocity(f.velocity);
      rb->setAngularVelocity(btVector3(0, 0, 0));
    } else if (!(copy->getWorldTransform() == f.pose)) {
      copy->setWorldTransform(f.pose);
      if (!btRigidBody::upcast(copy)) parts_->world.updateSingleAabb(copy);
    }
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
    // A held agent (stopped) is held there too.
    parts_->crowd->getEditableAgent(index)->state = ag->state;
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

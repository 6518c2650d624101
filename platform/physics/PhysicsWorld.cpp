// The world: Bullet's set-up, the collision matrix, the scene file's section, keeping the Bullet
// objects in line with the present bodies and colliders, the step, and the queries. Bodies,
// colliders, shapes, contacts and sweeps have files of their own (see PhysicsInternal.h).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/FieldReading.h"
#include "platform/scene/Scene.h"

namespace platform {

using physics::FromBt;
using physics::Proxy;
using physics::ProxyOf;
using physics::ToBt;

namespace {

// Metres per second; see SyncTransformsIn.
constexpr float kMaxCarriedSpeed = 30.0f;

}  // namespace

namespace physics {

btTransform WorldPose(const SceneObject& o) {
  return btTransform(ToBt(o.transform().rotation()), ToBt(o.transform().position()));
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
    return false;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const Proxy* a = ProxyOf(o0);
  const Proxy* b = ProxyOf(o1);
  if (!a || !b || a == b) return false;
  const int la = a->owner->layer, lb = b->owner->layer;
  return (matrix_[static_cast<size_t>(la)] >> lb) & 1u;
}

}  // namespace physics

// ---------------------------------------------------------------- keeping Bullet in line

PhysicsWorld::Impl::Impl(Scene& s) : scene(s), filter(matrix) {
  matrix.fill(0xffffffffu);
  dispatcher = std::make_unique<btCollisionDispatcher>(&config);
  broadphase = std::make_unique<btDbvtBroadphase>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
  world->getPairCache()->setOverlapFilterCallback(&filter);
  world->setGravity(btVector3(0, -9.81f, 0));
  // Fixed colliders get their bounds refreshed when they are moved, not every step.
  world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [c, p] : proxies) world->removeCollisionObject(p->object.get());
}

bool PhysicsWorld::Impl::Present(const RigidBody* b) const { return std::find(bodies.begin(), bodies.end(), b) != bodies.end(); }

RigidBody* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
  RigidBody* b = c.attachedRigidbody();
  return b && Present(b) ? b : nullptr;
}

void PhysicsWorld::Impl::AddToWorld(Proxy& p) {
  if (auto* rb = btRigidBody::upcast(p.object.get())) {
    if (p.colliders.empty()) {
      world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, 0);  // touches nothing
    } else {
      world->addRigidBody(rb);
    }
  } else {
    const bool fixed = p.object->isStaticObject();
    world->addCollisionObject(p.object.get(), fixed ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter,
                              fixed ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : btBroadphaseProxy::AllFilter);
  }
}

void PhysicsWorld::Impl::RemoveFromWorld(Proxy& p) {
  world->removeCollisionObject(p.object.get());
  p.object->setUserPointer(nullptr);
}

void PhysicsWorld::Impl::DropProxy(const Component* key) {
  auto it = proxies.find(key);
  if (it == proxies.end()) return;
  if (it->second->body) {
    auto* rb = btRigidBody::upcast(it->second->object.get());
    it->second->body->pendingVelocity_ = FromBt(rb->getLinearVelocity());
    it->second->body->body_ = nullptr;
  }
  RemoveFromWorld(*it->second);
  proxies.erase(it);
}

void PhysicsWorld::Impl::Sync() {
  std::unordered_map<const RigidBody*, std::vector<Collider*>> wanted, triggers;
  for (RigidBody* b : bodies) wanted[b];
  for (Collider* c : colliders) {
    RigidBody* b = BodyFor(*c);
    if (b && c->isTrigger) triggers[b].push_back(c);
    if (b && !c->isTrigger) {
      wanted[b].push_back(c);
      if (proxies.count(c)) DropProxy(c);
    } else if (!proxies.count(c)) {
      MakeColliderProxy(*c);
    }
  }
  for (RigidBody* b : bodies) {
    auto it = proxies.find(b);
    if (it != proxies.end() && it->second->colliders == wanted[b]) {
      // A trigger that joins or leaves changes how the body turns.
      if (it->second->triggers != triggers[b]) {
        it->second->triggers = triggers[b];
        ApplyBodySettings(*it->second);
      }
      continue;
    }
    DropProxy(b);
    MakeBodyProxy(*b, wanted[b], triggers[b]);
  }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::SyncTransformsIn(float dt) {
  for (auto& [key, p] : proxies) {
    const bool follows = !p->body || p->body->followsTransform();
    p->lastPosition = p->object->getWorldTransform().getOrigin();
    if (!follows) {
      p->drivenFrom.reset();
      continue;
    }
    const btTransform pose = physics::WorldPose(*p->owner);
    const btTransform& was = p->object->getWorldTransform();
    if (pose.getOrigin() != was.getOrigin() || pose.getRotation() != was.getRotation()) {
      p->object->setWorldTransform(pose);
      if (!btRigidBody::upcast(p->object.get())) world->updateSingleAabb(p->object.get());
    }
    if (p->body) {
      auto* rb = btRigidBody::upcast(p->object.get());
      if (p->body->drivenByTransform() && !p->body->isKinematic()) {
        // A held body that its object carries along meets others at the speed it is carried
        // (so a running hero shoves a free warrior); being held, it is not pushed back.
        btVector3 carried = p->drivenFrom && dt > 0.0f ? (pose.getOrigin() - *p->drivenFrom) / dt : btVector3(0, 0, 0);
        // Faster than anything runs: the object was put somewhere, not carried there.
        if (carried.length2() > kMaxCarriedSpeed * kMaxCarriedSpeed) carried.setZero();
        rb->setLinearVelocity(carried);
        rb->setAngularVelocity(btVector3(0, 0, 0));
        p->drivenFrom = pose.getOrigin();
      }
    }
  }
}

void PhysicsWorld::Impl::SyncTransformsOut() {
  for (auto& [key, p] : proxies) {
    if (!p->body || p->body->followsTransform()) continue;
    const btTransform& t = p->object->getWorldTransform();
    p->owner->transform().SetPosition(FromBt(t.getOrigin()));
    p->owner->transform().SetRotation(FromBt(t.getRotation()));
  }
}

// ---------------------------------------------------------------- the public face

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) { return scene.GetSystem<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world->setGravity(ToBt(g));
  for (auto& [key, p] : impl_->proxies) {
    if (p->body) impl_->ApplyBodySettings(*p);
  }
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  auto set = [&](int x, int y) {
    if (collide) {
      impl_->matrix[static_cast<size_t>(x)] |= 1u << y;
    } else {
      impl_->matrix[static_cast<size_t>(x)] &= ~(1u << y);
    }
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u; }

void PhysicsWorld::ReadSection(const JsonValue& section, LoadContext& ctx) {
  const Json& json = section.json();
  if (!json.is_object()) ctx.Fail("expected an object");
  const std::string where = ctx.where;
  for (const auto& [key, value] : json.items()) {
    ctx.where = where + "." + key;
    if (key == "gravity") {
      Vec3 g{0.0f};
      ReadValue(value, g, ctx);
      SetGravity(g);
    } else if (key == "ignoreLayerCollisions") {
      std::vector<std::vector<int>> pairsList;
      ReadValue(value, pairsList, ctx);
      for (const auto& pair : pairsList) {
        if (pair.size() != 2 || pair[0] < 0 || pair[1] < 0 || pair[0] >= kLayerCount || pair[1] >= kLayerCount) {
          ctx.Fail("each entry is a pair of layers from 0 to 31");
        }
        SetLayersCollide(pair[0], pair[1], false);
      }
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.where = where;
}

void PhysicsWorld::ColliderChanged(Collider& c, bool present) {
  Impl& im = *impl_;
  auto it = std::find(im.colliders.begin(), im.colliders.end(), &c);
  if (present && it == im.colliders.end()) {
    c.physicsId_ = im.nextId++;
    im.colliders.push_back(&c);
  } else if (!present && it != im.colliders.end()) {
    im.colliders.erase(it);
    im.DropProxy(&c);
    im.contacts.ExitPairsOf(c);
  }
  im.Sync();
}

void PhysicsWorld::BodyChanged(RigidBody& b, bool present) {
  Impl& im = *impl_;
  auto it = std::find(im.bodies.begin(), im.bodies.end(), &b);
  if (present && it == im.bodies.end()) {
    im.bodies.push_back(&b);
  } else if (!present && it != im.bodies.end()) {
    im.bodies.erase(it);
    im.DropProxy(&b);
    // Its colliders now stand alone (or leave with it when destroyed).
  }
  im.Sync();
}

void PhysicsWorld::BodySettingsChanged(RigidBody& b) {
  auto it = impl_->proxies.find(&b);
  if (it == impl_->proxies.end()) return;
  Proxy& p = *it->second;
  // Kinematic and dynamic bodies sit in different broadphase groups: re-add.
  impl_->world->removeRigidBody(btRigidBody::upcast(p.object.get()));
  impl_->ApplyBodySettings(p);
  p.object->setUserPointer(&p);
  impl_->AddToWorld(p);
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& im = *impl_;
  im.SyncTransformsIn(dt);
  im.world->stepSimulation(dt, 0, dt);
  im.SyncTransformsOut();
  im.contacts.ScanManifolds(*im.dispatcher);
  im.SweepFastMovers();
  im.contacts.Gather();
  im.contacts.Deliver();
}

size_t PhysicsWorld::TouchingPairCount() const { return impl_->contacts.TouchingCount(); }

// ---------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int32_t layerMask) {
  struct Callback : btCollisionWorld::ContactResultCallback {
    int32_t mask = 0;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const Proxy* p = ProxyOf(o);
      return p != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // The query sphere is one side; the other side is the collider found.
      const Proxy* p = ProxyOf(w0->getCollisionObject());
      int index = index0;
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
  std::sort(cb.found.begin(), cb.found.end(), [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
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
      if (!c || !MaskContainsLayer(mask, c->gameObject().layer)) return m_closestHitFraction;
      child = index;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + glm::normalize(ray.direction) * maxDistance);
  Callback cb(from, to);
  cb.mask = layerMask;
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const Proxy* p = ProxyOf(cb.m_collisionObject);
  hit.collider = p ? p->ColliderAt(cb.child) : nullptr;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return hit.collider != nullptr;
}

}  // namespace platform

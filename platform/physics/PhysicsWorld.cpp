#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Metres per second; see SyncTransformsIn.
constexpr float kMaxCarriedSpeed = 30.0f;

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

btTransform WorldPose(const SceneObject& o) {
  return btTransform(ToBt(o.transform().rotation()), ToBt(o.transform().position()));
}

// One object in the Bullet world: a rigid body with the colliders that move with it, or one
// fixed or trigger collider. Shapes are always compounds, so collider centres and child objects
// sit at their place within it.
struct Proxy {
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<Collider*> colliders;  // by child index
  std::vector<Collider*> triggers;   // a body's triggers: no part of its shape, but of its inertia
  // A body with no solid collider (its colliders are triggers) still needs a shape to move.
  std::unique_ptr<btSphereShape> placeholder;
  RigidBody* body = nullptr;
  SceneObject* owner = nullptr;  // the body's object, or the collider's
  bool trigger = false;
  btVector3 lastPosition{0, 0, 0};
  std::optional<btVector3> drivenFrom;  // a body carried by its object: where the object was

  // A single centred convex shape goes in as it is (Bullet's continuous collision needs a convex
  // shape); anything else as the compound.
  btCollisionShape* Shape() const {
    if (children.empty() && placeholder) return placeholder.get();
    if (children.size() == 1 && children[0]->isConvex()) {
      const btTransform& t = compound->getChildTransform(0);
      if (t.getOrigin().length2() < 1e-12f && t.getRotation().getAngle() < 1e-6f) return children[0].get();
    }
    return compound.get();
  }

  Collider* ColliderAt(int index) const {
    if (colliders.size() == 1) return colliders[0];
    return index >= 0 && static_cast<size_t>(index) < colliders.size() ? colliders[static_cast<size_t>(index)] : nullptr;
  }
};

Proxy* ProxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }

// A shape at its place within a body.
struct MassPart {
  const btCollisionShape* shape;
  btTransform pose;
};

// The inertia about a body's origin of a mass spread over shapes, each taking a share by its
// volume (as its bounds measure it): each shape's own inertia turned into the body's axes, plus
// its share at its distance (parallel axes). Bullet keeps the diagonal only.
// The bounds of a shape in its own axes. A hull's are taken from its points: Bullet's own count
// its collision margin in, which would make a 10 cm arrow shaft 26 cm thick.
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

// The party a collider speaks for in events: its rigid body's object, else its own.
SceneObject& PartyOf(const Collider& c) {
  RigidBody* body = c.attachedRigidbody();
  return body ? body->gameObject() : c.gameObject();
}

using PairKey = std::pair<uint64_t, uint64_t>;

struct PairState {
  Ref<Collider> a, b;
  Ref<SceneObject> objectA, objectB;      // each collider's own object
  Ref<SceneObject> bodyObjectA, bodyObjectB;  // each rigid body's object, when it has one
  Ref<SceneObject> partyA, partyB;
  int layerA = 0, layerB = 0;
  bool trigger = false;
  bool touching = false;
  bool seen = false;      // has manifold points this step
  bool reached = false;   // a point at distance <= 0 this step
  Vec3 point{0.0f}, normal{0.0f};
};

enum class EventKind { Enter, Stay, Exit, TriggerEnter };

// Pairs that still touch are referred to in place; a pair that ended is kept by value.
struct Event {
  EventKind kind;
  const PairState* pair;
};

class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const std::array<uint32_t, kLayerCount>& matrix) : matrix_(matrix) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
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

 private:
  const std::array<uint32_t, kLayerCount>& matrix_;
};

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(Scene& s) : scene(s), filter(matrix) {
    matrix.fill(0xffffffffu);
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    broadphase = std::make_unique<btDbvtBroadphase>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, &config);
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Fixed colliders get their bounds refreshed when they are moved, not every step.
    world->setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& [c, p] : proxies) world->removeCollisionObject(p->object.get());
  }

  Scene& scene;
  std::array<uint32_t, kLayerCount> matrix{};
  LayerFilter filter;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  uint64_t nextId = 1;
  std::vector<Collider*> colliders;  // present colliders, in order of joining
  std::vector<RigidBody*> bodies;
  std::unordered_map<const Component*, std::unique_ptr<Proxy>> proxies;  // by body or standalone collider
  std::map<PairKey, PairState> pairs;
  std::vector<PairState> ended;  // pairs that exited this step or when a collider left
  std::vector<Event> events;
  std::vector<PairState> exits;     // reused by DeliverEvents
  std::vector<PairState> snapshot;  // reused by DeliverEvents

  bool Present(const RigidBody* b) const { return std::find(bodies.begin(), bodies.end(), b) != bodies.end(); }

  RigidBody* BodyFor(const Collider& c) const {
    RigidBody* b = c.attachedRigidbody();
    return b && Present(b) ? b : nullptr;
  }

  void AddToWorld(Proxy& p) {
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

  void RemoveFromWorld(Proxy& p) {
    world->removeCollisionObject(p.object.get());
    p.object->setUserPointer(nullptr);
  }

  // Child transform of a collider within a proxy whose origin is the owner's world pose.
  btTransform LocalPose(const Collider& c, const SceneObject& owner) const {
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

  // From the scene's value, else from every collider of the body, its triggers included.
  btVector3 BodyInertia(const Proxy& p) {
    const RigidBody& b = *p.body;
    const Vec3 set = b.inertiaTensor_;
    if (set.x > 0.0f && set.y > 0.0f && set.z > 0.0f) return ToBt(set);
    std::vector<MassPart> parts;
    for (int i = 0; i < p.compound->getNumChildShapes(); ++i) {
      parts.push_back(MassPart{p.compound->getChildShape(i), p.compound->getChildTransform(i)});
    }
    std::vector<std::unique_ptr<btCollisionShape>> triggerShapes;
    for (const Collider* c : p.triggers) {
      triggerShapes.emplace_back(c->CreateShape(c->gameObject().transform().lossyScale(), true));
      parts.push_back(MassPart{triggerShapes.back().get(), LocalPose(*c, *p.owner)});
    }
    if (parts.empty()) parts.push_back(MassPart{p.Shape(), btTransform::getIdentity()});
    return CombinedInertia(parts, b.mass());
  }

  void ApplyBodySettings(Proxy& p) {
    RigidBody& b = *p.body;
    auto* rb = btRigidBody::upcast(p.object.get());
    const bool dynamic = !b.isKinematic() && b.mass() > 0.0f;
    const btVector3 inertia = dynamic ? BodyInertia(p) : btVector3(0, 0, 0);
    rb->setMassProps(dynamic ? b.mass() : 0.0f, inertia);
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->setActivationState(DISABLE_DEACTIVATION);
    rb->setDamping(b.drag_, b.angularDrag_);
    if (b.constraints() == RigidBody::Constraints::FreezeAll) {
      rb->setLinearFactor(btVector3(0, 0, 0));
      rb->setAngularFactor(btVector3(0, 0, 0));
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      rb->setLinearFactor(btVector3(1, 1, 1));
      rb->setAngularFactor(btVector3(1, 1, 1));
    }
    rb->setFlags(b.useGravity() ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(b.useGravity() ? world->getGravity() : btVector3(0, 0, 0));
    if (b.continuousCollision() && p.compound->getNumChildShapes() > 0 && !p.colliders.empty()) {
      btVector3 lo, hi;
      p.compound->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 extent = hi - lo;
      const float r = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
      rb->setCcdMotionThreshold(r);
      rb->setCcdSweptSphereRadius(r);
    } else {
      rb->setCcdMotionThreshold(0);
    }
    rb->updateInertiaTensor();
  }

  void MakeBodyProxy(RigidBody& b, std::vector<Collider*> children, std::vector<Collider*> triggers) {
    auto p = std::make_unique<Proxy>();
    p->body = &b;
    p->owner = &b.gameObject();
    p->colliders = std::move(children);
    p->triggers = std::move(triggers);
    BuildShape(*p, true);
    if (p->colliders.empty()) p->placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, p->Shape());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setWorldTransform(WorldPose(*p->owner));
    rb->setUserPointer(p.get());
    rb->setLinearVelocity(ToBt(b.pendingVelocity_));
    b.body_ = rb.get();
    p->object = std::move(rb);
    ApplyBodySettings(*p);
    p->lastPosition = p->object->getWorldTransform().getOrigin();
    AddToWorld(*p);
    proxies[&b] = std::move(p);
  }

  void MakeColliderProxy(Collider& c) {
    auto p = std::make_unique<Proxy>();
    p->owner = &c.gameObject();
    p->colliders = {&c};
    p->trigger = c.isTrigger;
    p->body = nullptr;
    // A trigger moving with a body is carried along, never pushed.
    const bool moving = c.isTrigger && BodyFor(c) != nullptr;
    BuildShape(*p, moving);
    p->object = std::make_unique<btCollisionObject>();
    p->object->setCollisionShape(p->Shape());
    p->object->setWorldTransform(WorldPose(*p->owner));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p->object->setCollisionFlags(flags);
    p->object->setActivationState(DISABLE_DEACTIVATION);
    p->object->setUserPointer(p.get());
    p->lastPosition = p->object->getWorldTransform().getOrigin();
    AddToWorld(*p);
    proxies[&c] = std::move(p);
  }

  void DropProxy(const Component* key) {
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

  // Brings the Bullet objects in line with the present bodies and colliders.
  void Sync() {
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

  void ExitPairsOf(const Collider& c) {
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->first.first == c.physicsId() || it->first.second == c.physicsId()) {
        if (it->second.touching && !it->second.trigger) ended.push_back(it->second);
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
  }

  void SyncTransformsIn(float dt) {
    for (auto& [key, p] : proxies) {
      const bool follows = !p->body || p->body->followsTransform();
      p->lastPosition = p->object->getWorldTransform().getOrigin();
      if (!follows) {
        p->drivenFrom.reset();
        continue;
      }
      const btTransform pose = WorldPose(*p->owner);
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

  void SyncTransformsOut() {
    for (auto& [key, p] : proxies) {
      if (!p->body || p->body->followsTransform()) continue;
      const btTransform& t = p->object->getWorldTransform();
      p->owner->transform().SetPosition(FromBt(t.getOrigin()));
      p->owner->transform().SetRotation(FromBt(t.getRotation()));
    }
  }

  PairState& Touch(Collider* a, Collider* b) {
    if (a->physicsId() > b->physicsId()) std::swap(a, b);
    PairKey key{a->physicsId(), b->physicsId()};
    auto [it, inserted] = pairs.try_emplace(key);
    PairState& s = it->second;
    if (inserted) {
      s.a = a;
      s.b = b;
      s.objectA = &a->gameObject();
      s.objectB = &b->gameObject();
      RigidBody* ba = a->attachedRigidbody();
      RigidBody* bb = b->attachedRigidbody();
      if (ba) s.bodyObjectA = &ba->gameObject();
      if (bb) s.bodyObjectB = &bb->gameObject();
      s.partyA = &PartyOf(*a);
      s.partyB = &PartyOf(*b);
      s.layerA = s.partyA->layer;
      s.layerB = s.partyB->layer;
      s.trigger = a->isTrigger || b->isTrigger;
    }
    s.seen = true;
    return s;
  }

  void ScanManifolds() {
    for (auto& [key, s] : pairs) s.seen = s.reached = false;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const Proxy* p0 = ProxyOf(m->getBody0());
      const Proxy* p1 = ProxyOf(m->getBody1());
      if (!p0 || !p1) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        Collider* c0 = p0->ColliderAt(pt.m_index0);
        Collider* c1 = p1->ColliderAt(pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairState& s = Touch(c0, c1);
        if (pt.getDistance() <= 0.0f) {
          if (!s.reached) {
            s.point = FromBt(pt.getPositionWorldOnB());
            // Normal on B points from B to A; keep it as seen from the pair's first collider.
            const Vec3 n0 = FromBt(pt.m_normalWorldOnB);
            s.normal = s.a.get() == c0 ? n0 : -n0;
          }
          s.reached = true;
        }
      }
    }
  }

  // Fast bodies and moving triggers sweep from their last to their new place, so that a thin
  // trigger between the two is not passed unseen (Bullet's own CCD ignores triggers).
  void SweepFastMovers() {
    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
      const btCollisionObject* self = nullptr;
      bool triggersOnly = true;
      std::vector<std::pair<const btCollisionObject*, int>> hits;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        const bool isTrigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        return isTrigger || !triggersOnly;
      }
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.emplace_back(r.m_hitCollisionObject, child);
        return 1.0f;  // keep collecting
      }
    };
    for (auto& [key, p] : proxies) {
      const bool fastBody = p->body && p->body->continuousCollision();
      if (!fastBody && !p->trigger) continue;
      const btTransform& now = p->object->getWorldTransform();
      const btVector3 travel = now.getOrigin() - p->lastPosition;
      btVector3 lo, hi;
      p->compound->getAabb(btTransform::getIdentity(), lo, hi);
      const float radius = std::max(0.01f, 0.5f * (hi - lo).length());
      if (travel.length() < radius) continue;  // the narrow phase sees anything it could cross
      btSphereShape sphere(radius * 0.5f);
      SweepCallback cb;
      cb.self = p->object.get();
      // Bullet's own continuous collision stops a fast solid at solids; a trigger sees everything.
      cb.triggersOnly = !p->trigger;
      btTransform from(now.getRotation(), p->lastPosition), to(now.getRotation(), now.getOrigin());
      world->convexSweepTest(&sphere, from, to, cb);
      for (const auto& [object, child] : cb.hits) {
        const Proxy* other = ProxyOf(object);
        if (!other) continue;
        if (!filter.needBroadphaseCollision(p->object->getBroadphaseHandle(),
                                            const_cast<btCollisionObject*>(object)->getBroadphaseHandle())) {
          continue;
        }
        Collider* mine = p->colliders.empty() ? nullptr : p->colliders.front();
        Collider* theirs = other->ColliderAt(child);
        if (!mine || !theirs) continue;
        PairState& s = Touch(mine, theirs);
        s.reached = true;
        s.point = FromBt(now.getOrigin());
      }
    }
  }

  void GatherEvents() {
    events.clear();
    for (auto it = pairs.begin(); it != pairs.end();) {
      PairState& s = it->second;
      const bool touching = s.reached || (s.touching && s.seen);
      if (touching && !s.touching) {
        s.touching = true;
        if (s.trigger) {
          events.push_back(Event{EventKind::TriggerEnter, &s});
        } else {
          events.push_back(Event{EventKind::Enter, &s});
          events.push_back(Event{EventKind::Stay, &s});
        }
      } else if (touching) {
        if (!s.trigger) events.push_back(Event{EventKind::Stay, &s});
      } else {
        if (s.touching && !s.trigger) ended.push_back(s);
        it = pairs.erase(it);
        continue;
      }
      ++it;
    }
  }

  static void Deliver(EventKind kind, SceneObject* receiver, const Contact& contact) {
    if (!receiver || receiver->IsDestroyed()) return;
    const size_t n = receiver->components().size();
    for (size_t i = 0; i < n && i < receiver->components().size(); ++i) {
      Component* c = receiver->components()[i].get();
      if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
      switch (kind) {
        case EventKind::Enter: c->OnCollisionEnter(contact); break;
        case EventKind::Stay: c->OnCollisionStay(contact); break;
        case EventKind::Exit: c->OnCollisionExit(contact); break;
        case EventKind::TriggerEnter: c->OnTriggerEnter(contact); break;
      }
    }
  }

  static void DeliverSide(EventKind kind, const Ref<SceneObject>& own, const Ref<SceneObject>& bodyObject,
                          const Contact& contact) {
    Deliver(kind, own.get(), contact);
    if (bodyObject && bodyObject.get() != own.get()) Deliver(kind, bodyObject.get(), contact);
  }

  static void DeliverPair(EventKind kind, const PairState& s) {
    const Contact forA{s.b, s.partyB, s.layerB, s.point, s.normal};
    const Contact forB{s.a, s.partyA, s.layerA, s.point, -s.normal};
    DeliverSide(kind, s.objectA, s.bodyObjectA, forA);
    DeliverSide(kind, s.objectB, s.bodyObjectB, forB);
  }

  // Handlers may add or remove colliders, which changes the pair table: the events of this step
  // were fixed before any handler ran, and refer to copies where a pair may go away.
  void DeliverEvents() {
    exits.swap(ended);
    ended.clear();
    for (const PairState& s : exits) DeliverPair(EventKind::Exit, s);
    exits.clear();
    snapshot.clear();
    for (const Event& e : events) snapshot.push_back(*e.pair);
    for (size_t i = 0; i < events.size(); ++i) DeliverPair(events[i].kind, snapshot[i]);
    events.clear();
  }
};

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

void PhysicsWorld::ReadSection(const nlohmann::json& json, LoadContext& ctx) {
  if (!json.is_object()) ctx.Fail("expected an object");
  const std::string where = ctx.where;
  for (const auto& [key, value] : json.items()) {
    ctx.where = where + "." + key;
    if (key == "gravity") {
      Vec3 g{0.0f};
      FieldTraits<Vec3>::Read(value, g, ctx);
      SetGravity(g);
    } else if (key == "ignoreLayerCollisions") {
      std::vector<std::vector<int>> pairsList;
      FieldTraits<std::vector<std::vector<int>>>::Read(value, pairsList, ctx);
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
    im.ExitPairsOf(c);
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
  im.ScanManifolds();
  im.SweepFastMovers();
  im.GatherEvents();
  im.DeliverEvents();
}

size_t PhysicsWorld::TouchingPairCount() const {
  size_t n = 0;
  for (const auto& [key, s] : impl_->pairs) n += s.touching ? 1 : 0;
  return n;
}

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

bool PhysicsWorld::ScreenRaycast(Vec2 screen, float maxDistance, int32_t layerMask, RaycastHit& hit) {
  Camera* camera = Camera::Main(impl_->scene);
  if (!camera) return false;
  return Raycast(camera->ScreenPointToRay(screen), maxDistance, layerMask, hit);
}

// ---------------------------------------------------------------- components

RigidBody* Collider::attachedRigidbody() const {
  for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
    for (RigidBody* b : o->GetComponents<RigidBody>()) {
      if (b->IsActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->ColliderChanged(*this, true);
}

void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->ColliderChanged(*this, false);
}

void RigidBody::OnEnable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->BodyChanged(*this, true);
}

void RigidBody::OnDisable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->BodyChanged(*this, false);
}

void RigidBody::Changed() {
  if (!body_) return;
  if (auto* w = PhysicsWorld::Of(scene())) w->BodySettingsChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool gravity) {
  useGravity_ = gravity;
  Changed();
}

void RigidBody::SetConstraints(Constraints c) {
  freezeAll_ = c == Constraints::FreezeAll;
  Changed();
}

Vec3 RigidBody::inertiaTensor() const {
  if (!body_) return inertiaTensor_;
  const btVector3 inverse = body_->getInvInertiaDiagLocal();
  auto invert = [](float x) { return x > 0.0f ? 1.0f / x : 0.0f; };
  return Vec3(invert(inverse.x()), invert(inverse.y()), invert(inverse.z()));
}

Vec3 RigidBody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_; }

void RigidBody::SetVelocity(Vec3 v) {
  pendingVelocity_ = v;
  if (body_) body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
}

Vec3 RigidBody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vec3{0.0f}; }

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (body_) body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
}

void RigidBody::AddForce(Vec3 force) {
  if (body_) body_->applyCentralForce(ToBt(force));
}

void RigidBody::AddTorque(Vec3 torque) {
  if (body_) body_->applyTorque(ToBt(torque));
}

void RigidBody::AddImpulse(Vec3 impulse) {
  if (body_) body_->applyCentralImpulse(ToBt(impulse));
}

}  // namespace platform

// The world: Bullet's set-up, the collision matrix, the scene file's section, keeping the Bullet
// objects in line with the present bodies and colliders, and the step. Bodies, colliders, shapes,
// contacts, sweeps and the queries have files of their own (see PhysicsInternal.h).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/FieldReading.h"
#include "platform/scene/Scene.h"

namespace platform {

using physics::AtRest;
using physics::FromBt;
using physics::Proxy;
using physics::ProxyOf;
using physics::ToBt;

namespace {

// Metres per second; see SyncTransformsIn.
constexpr float kMaxCarriedSpeed = 30.0f;

// The room the broadphase's tree for rays and box queries leaves round each moving object's box,
// metres. Bullet's default, 5 cm, is about what a walking warrior covers in a step, so most of the
// crowd went into the tree again every step. The tree only answers the few rays and sweeps of a
// step, which the shapes themselves then decide: half a metre lets a warrior walk some ten steps
// before its box goes in again.
constexpr btScalar kTreeMargin = 0.5f;

// The broadphase sorts the boxes along each axis within these bounds (a box beyond them is held
// at their edge, where it still meets what it overlaps), in steps of 12 cm across 8 km: a box
// that moves less than a step keeps its place in the lists, and boxes that come within a step of
// each other are a pair for the shapes to decide (steps of 0.8, 3, 25 and 50 cm came out slower).
constexpr btScalar kWorldHalfSize = 4000.0f;

// Bullet's collision configuration: its pools of contact manifolds and collision algorithms took
// a millisecond to set up at every scene load when each world had its own. Nothing in it changes
// once made, and a world gives back to the pools all it took when it goes, so the worlds of one
// thread (each scene's in turn) share one; it stays for the thread's life and as long as a world
// still holds it.
std::shared_ptr<btDefaultCollisionConfiguration> ThreadCollisionConfiguration() {
  thread_local const std::shared_ptr<btDefaultCollisionConfiguration> shared(new btDefaultCollisionConfiguration());
  return shared;
}

}  // namespace

namespace physics {

btTransform WorldPose(const SceneObject& o) {
  return btTransform(ToBt(o.transform().rotation()), ToBt(o.transform().position()));
}

namespace {

// Bullet's sweep and prune keeps a tree beside its sorted lists for rays and box queries, and
// leaves it as the objects went in and moved; its own tree broadphase tidies its tree a little
// every step, and so does this.
class SortedBroadphase final : public btAxisSweep3 {
 public:
  using btAxisSweep3::btAxisSweep3;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    btAxisSweep3::calculateOverlappingPairs(dispatcher);
    if (m_raycastAccelerator) m_raycastAccelerator->m_sets[0].optimizeIncremental(1);
  }
};

}  // namespace

std::unique_ptr<btBroadphaseInterface> MakeBroadphase() {
  const btVector3 half(kWorldHalfSize, kWorldHalfSize, kWorldHalfSize);
  return std::make_unique<SortedBroadphase>(-half, half, static_cast<unsigned short>(kBroadphaseCapacity));
}

btTransform Proxy::ObjectPose() const { return WorldPose(*owner) * offset; }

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

PhysicsWorld::Impl::Impl(Scene& s) : scene(s), filter(matrix), config(ThreadCollisionConfiguration()) {
  matrix.fill(0xffffffffu);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  capsuleOnBox = physics::UseCapsuleOnBox(*dispatcher, *config);
  // A setting of Bullet's own, for every world in the process.
  gDbvtMargin = kTreeMargin;
  broadphase = physics::MakeBroadphase();
  world = std::make_unique<physics::DynamicsWorld>(dispatcher.get(), broadphase.get(), &solver, config.get());
  world->getPairCache()->setOverlapFilterCallback(&filter);
  world->setGravity(btVector3(0, -9.81f, 0));
  // Fixed colliders get their bounds refreshed when they are moved, not every step.
  world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [c, p] : proxies) world->removeCollisionObject(p->object.get());
}

RigidBody* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
  RigidBody* b = c.attachedRigidbody();
  return b && b->inWorld_ ? b : nullptr;
}

void PhysicsWorld::Impl::AddToWorld(Proxy& p) {
  if (world->getNumCollisionObjects() >= room) {
    LogWarning("physics: the world holds " + std::to_string(room) + " bodies and colliders; " + p.owner->Path() +
               " touches nothing");
    return;
  }
  if (auto* rb = btRigidBody::upcast(p.object.get())) {
    if (p.colliders.empty()) {
      world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, 0);  // touches nothing
    } else {
      world->addRigidBody(rb);
    }
  } else {
    const bool fixed = p.object->isStaticObject();
    world->addCollisionObject(
        p.object.get(), fixed ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter,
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
  std::erase(proxyOrder, it->second.get());
  proxies.erase(it);
}

void PhysicsWorld::Impl::KeepProxy(const Component* key, std::unique_ptr<Proxy> p) {
  std::unique_ptr<Proxy>& slot = proxies[key];
  if (slot) {
    std::replace(proxyOrder.begin(), proxyOrder.end(), slot.get(), p.get());
  } else {
    proxyOrder.push_back(p.get());
  }
  slot = std::move(p);
}

std::vector<Collider*> PhysicsWorld::Impl::CollidersUnder(const SceneObject& o) const {
  std::vector<Collider*> found;
  std::vector<const SceneObject*> stack{&o};
  while (!stack.empty()) {
    const SceneObject* at = stack.back();
    stack.pop_back();
    for (const auto& c : at->components()) {
      if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->inWorld_) found.push_back(collider);
    }
    for (const SceneObject* child : at->children()) stack.push_back(child);
  }
  return found;
}

void PhysicsWorld::Impl::RebuildBody(RigidBody& b) {
  if (!b.inWorld_) return;
  std::vector<Collider*> solid, triggers;
  for (Collider* c : colliders) {
    if (c->body_ == &b) (c->isTrigger ? triggers : solid).push_back(c);
  }
  auto it = proxies.find(&b);
  if (it != proxies.end() && it->second->colliders == solid) {
    // A trigger that joins or leaves changes how the body turns.
    if (it->second->triggers != triggers) {
      it->second->triggers = std::move(triggers);
      ApplyBodySettings(*it->second);
    }
    return;
  }
  DropProxy(&b);
  MakeBodyProxy(b, std::move(solid), std::move(triggers));
}

void PhysicsWorld::Impl::Reassign(const std::vector<Collider*>& affected, RigidBody* alsoRebuild) {
  std::vector<RigidBody*> changed;
  if (alsoRebuild) changed.push_back(alsoRebuild);
  for (Collider* c : affected) {
    RigidBody* now = BodyFor(*c);
    if (now != c->body_) {
      if (c->body_) changed.push_back(c->body_);
      if (now) changed.push_back(now);
      c->body_ = now;
    }
    // A solid collider of a body is part of the body's shape; any other stands on its own.
    const bool alone = !now || c->isTrigger;
    if (!alone && proxies.count(c)) DropProxy(c);
    if (alone && !proxies.count(c)) MakeColliderProxy(*c);
  }
  // In the order the bodies joined, as a full pass over them would.
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  std::vector<RigidBody*> ordered;
  for (RigidBody* b : bodies) {
    if (std::binary_search(changed.begin(), changed.end(), b)) ordered.push_back(b);
  }
  for (RigidBody* b : ordered) RebuildBody(*b);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::SyncTransformsIn(float dt) {
  // Only Bullet's objects change here: colliders under one object share the look up its chain.
  const TransformReadPass reading;
  freeBodies.clear();
  sweepers.clear();
  const size_t count = proxyOrder.size();
  for (size_t i = 0; i < count; ++i) {
    Proxy* p = proxyOrder[i];
    // The proxies, their bodies and objects lie apart in memory: ask for the next ones early.
    if (i + 8 < count) __builtin_prefetch(proxyOrder[i + 8]);
    if (i + 4 < count) {
      const Proxy* next = proxyOrder[i + 4];
      __builtin_prefetch(next->body);
      __builtin_prefetch(next->object.get());
      __builtin_prefetch(next->owner);
    }
    const bool follows = !p->body || p->body->followsTransform();
    // A body whose only colliders are triggers does not sweep: they sweep on their own. A sweeper
    // sweeps from where it is now.
    if (((p->body && p->body->continuousCollision()) || p->trigger) && !p->colliders.empty()) {
      sweepers.push_back(p);
      p->lastPosition = p->object->getWorldTransform().getOrigin();
    }
    if (!follows) {
      freeBodies.push_back(p);
      p->drivenFrom.reset();
      p->restingAt = 0;
      continue;
    }
    // What did not move since it was placed stays as it is; a held body that its object carries
    // along is given the speed it was carried at, every step, until it rests where its object is.
    const Transform::Pose at = p->owner->transform().worldPose();
    const bool held = p->body && p->body->drivenByTransform() && !p->body->isKinematic();
    if (!held && at.version == p->ownerVersion) continue;
    if (held && at.version == p->restingAt && AtRest(*btRigidBody::upcast(p->object.get()))) continue;
    p->ownerVersion = at.version;
    if (!held) p->restingAt = 0;
    const btTransform pose = btTransform(ToBt(at.rotation), ToBt(at.position)) * p->offset;
    const btTransform& was = p->object->getWorldTransform();
    if (pose.getOrigin() != was.getOrigin() || !(pose.getBasis() == was.getBasis())) {
      p->object->setWorldTransform(pose);
      if (!btRigidBody::upcast(p->object.get()) && p->object->getBroadphaseHandle()) world->updateSingleAabb(p->object.get());
    }
    if (p->body) {
      auto* rb = btRigidBody::upcast(p->object.get());
      if (held) {
        // A held body that its object carries along meets others at the speed it is carried
        // (so a running hero shoves a free warrior); being held, it is not pushed back.
        btVector3 carried = p->drivenFrom && dt > 0.0f ? (pose.getOrigin() - *p->drivenFrom) / dt : btVector3(0, 0, 0);
        // Faster than anything runs: the object was put somewhere, not carried there.
        if (carried.length2() > kMaxCarriedSpeed * kMaxCarriedSpeed) carried.setZero();
        rb->setLinearVelocity(carried);
        rb->setAngularVelocity(btVector3(0, 0, 0));
        p->drivenFrom = pose.getOrigin();
        p->restingAt = carried.isZero() ? at.version : 0;
      }
    }
  }
}

void PhysicsWorld::Impl::SyncTransformsOut() {
  for (physics::Proxy* p : freeBodies) {
    const btTransform t = p->OwnerPose(p->object->getWorldTransform());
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
      // Pairs of layers, each a name from the scene's "layers" section or a number.
      if (!value.is_array()) ctx.Fail(std::string("expected a list of layer pairs, got ") + JsonTypeName(value));
      const std::string list = ctx.where;
      for (size_t i = 0; i < value.size(); ++i) {
        ctx.where = list + "[" + std::to_string(i) + "]";
        const Json& pair = value[i];
        if (!pair.is_array() || pair.size() != 2) ctx.Fail("each entry is a pair of layers");
        SetLayersCollide(ReadLayer(pair[0], ctx), ReadLayer(pair[1], ctx), false);
      }
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.where = where;
}

void PhysicsWorld::ColliderChanged(Collider& c, bool present) {
  Impl& im = *impl_;
  if (present && !c.inWorld_) {
    c.physicsId_ = im.nextId++;
    c.inWorld_ = true;
    c.body_ = nullptr;
    im.colliders.push_back(&c);
    im.Reassign({&c});
  } else if (!present && c.inWorld_) {
    c.inWorld_ = false;
    std::erase(im.colliders, &c);
    im.DropProxy(&c);
    im.contacts.ExitPairsOf(c);
    RigidBody* was = c.body_;
    c.body_ = nullptr;
    if (was) im.RebuildBody(*was);
  }
}

void PhysicsWorld::BodyChanged(RigidBody& b, bool present) {
  Impl& im = *impl_;
  if (present && !b.inWorld_) {
    b.inWorld_ = true;
    im.bodies.push_back(&b);
    // The colliders at and under it may now move with it.
    im.Reassign(im.CollidersUnder(b.gameObject()), &b);
  } else if (!present && b.inWorld_) {
    b.inWorld_ = false;
    std::erase(im.bodies, &b);
    im.DropProxy(&b);
    // Its colliders now stand alone or join a body above (or leave with it when destroyed).
    std::vector<Collider*> left;
    for (Collider* c : im.colliders) {
      if (c->body_ == &b) left.push_back(c);
    }
    im.Reassign(left);
  }
}

void PhysicsWorld::OnReparented(SceneObject& object) {
  // A collider under a new parent may belong to another body now.
  impl_->Reassign(impl_->CollidersUnder(object));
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

}  // namespace platform

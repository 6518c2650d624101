// The machinery behind PhysicsWorld, shared by the physics sources and reachable by tests; game
// code includes PhysicsWorld.h, RigidBody.h and Collider.h only.
//
// Index of the sources:
//   PhysicsWorld.cpp  the world: set-up, layers, scene section, keeping Bullet in line with the
//                     present bodies and colliders, the step, transforms in and out, queries
//   RigidBody.cpp     the rigid body component and its Bullet body (mass, inertia, flags)
//   Collider.cpp      the collider component and the Bullet object of a collider on its own
//   Shapes.cpp        the colliders' Bullet shapes, compounds, bounds and inertia of shapes
//   Contacts.cpp      the pair table, enter/stay/exit with hysteresis, event records, delivery
//   CapsuleOnBox.cpp  a capsule standing on a box's top face, without Bullet's general search
//   Sweeps.cpp        fast bodies and moving triggers swept from where they were to where they are
//   DynamicsWorld.cpp Bullet's dynamics world, leaving bodies that stand still as they are
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;
class Component;
class RigidBody;
class Scene;
class SceneObject;

namespace physics {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// An object's world position and rotation as a Bullet transform.
btTransform WorldPose(const SceneObject& o);

// The most bodies and colliders one world holds (the sorted broadphase's room, made ready with
// the world, every scene load: a fight with 100 warriors holds some 350); one more touches
// nothing, with a warning.
inline constexpr int kBroadphaseCapacity = 1024;
// The engine's broadphase: boxes kept sorted along each axis, so that a crowd moving a little
// each step costs little (a tree's queries went through every overlapping box, filtered or not).
std::unique_ptr<btBroadphaseInterface> MakeBroadphase();

// One object in the Bullet world: a rigid body with the colliders that move with it, or one
// fixed or trigger collider. A single convex collider goes in as its own shape, the Bullet object
// sitting at the collider's centre (offset within the owner); anything else as a compound, each
// collider at its place within it.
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
  btTransform offset = btTransform::getIdentity();  // the Bullet object within the owner's frame
  btVector3 lastPosition{0, 0, 0};  // a sweeper: where its Bullet object was before the step
  uint64_t ownerVersion = 0;  // the owner's world version when the Bullet object was last placed
  std::optional<btVector3> drivenFrom;  // a body carried by its object: where the object was
  // A held body put where its object is, at no speed, while the object is at this version: until
  // the object moves or something gives the body a speed, placing it again changes nothing.
  uint64_t restingAt = 0;

  // The shape the Bullet object carries: the single convex shape, or the compound.
  btCollisionShape* Shape() const;
  // Where the Bullet object goes for the owner's present pose, and the owner's pose for the
  // Bullet object's.
  btTransform ObjectPose() const;
  btTransform OwnerPose(const btTransform& objectPose) const { return objectPose * offset.inverse(); }

  Collider* ColliderAt(int index) const {
    if (colliders.size() == 1) return colliders[0];
    return index >= 0 && static_cast<size_t>(index) < colliders.size() ? colliders[static_cast<size_t>(index)] : nullptr;
  }
};

inline Proxy* ProxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }

// ---------------------------------------------------------------- shapes (Shapes.cpp)

// A shape at its place within a body.
struct MassPart {
  const btCollisionShape* shape;
  btTransform pose;
};

// The bounds of a shape in its own axes.
void ShapeBounds(const btCollisionShape& shape, btVector3& lo, btVector3& hi);
// The inertia about a body's origin of a mass spread over shapes.
btVector3 CombinedInertia(const std::vector<MassPart>& parts, float mass);
// Child transform of a collider within a proxy whose origin is the owner's world pose.
btTransform LocalPose(const Collider& c, const SceneObject& owner);
// Fills the proxy's compound with one child shape per collider; a single convex one also sets
// the proxy's offset to its place.
void BuildShape(Proxy& p, bool moving);

// ---------------------------------------------------------------- contacts (Contacts.cpp)

using PairKey = std::pair<uint64_t, uint64_t>;

// One collider of a pair, as ids: the collider, its own object, its rigid body's object when it
// has one (the party it speaks for in events, else its own object), and that party's layer, all
// taken when the pair began.
struct ContactSide {
  Ref<Collider> collider;
  Ref<SceneObject> object;
  Ref<SceneObject> bodyObject;
  int layer = 0;

  const Ref<SceneObject>& party() const { return bodyObject.IsSet() ? bodyObject : object; }
};

struct PairState {
  ContactSide a, b;  // a has the lower physics id
  bool trigger = false;
  bool touching = false;
  bool seen = false;      // has manifold points this step
  bool reached = false;   // a point at distance <= 0 this step
  Vec3 point{0.0f}, normal{0.0f};
};

enum class EventKind { Enter, Stay, Exit, TriggerEnter };

// A contact event: a small transient record of ids, made after the step and resolved to its
// receivers only when delivered. A receiver freed or destroyed by then (even by an earlier event
// of the same delivery) is skipped.
struct ContactEvent {
  EventKind kind;
  ContactSide a, b;
  Vec3 point, normal;  // normal as seen from a
};

// The pair table and the events of a step.
struct Contacts {
  std::map<PairKey, PairState> pairs;
  std::vector<ContactEvent> exits;   // pairs that ended this step or when a collider left
  std::vector<ContactEvent> events;  // this step's enter, stay and trigger events, in pair order
  std::vector<ContactEvent> delivering;  // reused by Deliver

  // The pair of two colliders, made when they first meet; marks it seen this step.
  PairState& Touch(Collider* a, Collider* b);
  // Reads the contact points Bullet found this step into the pair table.
  void ScanManifolds(btCollisionDispatcher& dispatcher);
  // Ends the pairs of a collider that leaves the world (their exits go out with the next step).
  void ExitPairsOf(const Collider& c);
  // Decides who enters, stays and exits, from what was seen this step.
  void Gather();
  // Calls the receivers' hooks: exits first, then this step's events in order.
  void Deliver();
  size_t TouchingCount() const;
};

// Makes the dispatcher meet capsules and boxes by CapsuleOnBox.cpp where a capsule stands on a
// box's top face (Bullet's own algorithm elsewhere); the returned maker must outlive the dispatcher.
std::unique_ptr<btCollisionAlgorithmCreateFunc> UseCapsuleOnBox(btCollisionDispatcher& dispatcher,
                                                                btCollisionConfiguration& config);

// ---------------------------------------------------------------- the world (PhysicsWorld.cpp)

// Lets two objects meet only when the collision matrix allows their layers to.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const std::array<uint32_t, kLayerCount>& matrix) : matrix_(matrix) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const std::array<uint32_t, kLayerCount>& matrix_;
};

}  // namespace physics

struct PhysicsWorld::Impl {
  explicit Impl(Scene& s);
  ~Impl();

  Scene& scene;
  std::array<uint32_t, kLayerCount> matrix{};
  physics::LayerFilter filter;
  // Shared by the worlds of this thread, one scene after another (see PhysicsWorld.cpp).
  std::shared_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> capsuleOnBox;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  // The most bodies and colliders the world takes (a test may make it less).
  int room = physics::kBroadphaseCapacity;

  uint64_t nextId = 1;
  std::vector<Collider*> colliders;  // present colliders, in order of joining
  std::vector<RigidBody*> bodies;
  std::unordered_map<const Component*, std::unique_ptr<physics::Proxy>> proxies;  // by body or standalone collider
  std::vector<physics::Proxy*> proxyOrder;  // the same, in the order they were made: the step walks these
  physics::Contacts contacts;

  // The present body a collider moves with (on its object or the nearest ancestor), if any.
  RigidBody* BodyFor(const Collider& c) const;

  void AddToWorld(physics::Proxy& p);
  void RemoveFromWorld(physics::Proxy& p);
  void DropProxy(const Component* key);
  // Keeps a new proxy under its key, in place of any it had.
  void KeepProxy(const Component* key, std::unique_ptr<physics::Proxy> p);
  // Brings the Bullet objects of the given present colliders, and of the bodies they leave or
  // join, in line with where each collider now belongs; nothing else is touched.
  void Reassign(const std::vector<Collider*>& affected, RigidBody* alsoRebuild = nullptr);
  // The body's proxy from the present colliders that belong to it, in the order they joined.
  void RebuildBody(RigidBody& b);
  // The present colliders on the object and below it.
  std::vector<Collider*> CollidersUnder(const SceneObject& o) const;

  // RigidBody.cpp
  btVector3 BodyInertia(const physics::Proxy& p);
  void ApplyBodySettings(physics::Proxy& p);
  void MakeBodyProxy(RigidBody& b, std::vector<Collider*> children, std::vector<Collider*> triggers);
  // Collider.cpp
  void MakeColliderProxy(Collider& c);

  // Places the Bullet objects of what follows its transform; also lists, for the rest of the
  // step, the free bodies (whose objects take Bullet's place after it) and the sweepers.
  void SyncTransformsIn(float dt);
  void SyncTransformsOut();
  std::vector<physics::Proxy*> freeBodies;  // this step's, in the order of the proxies
  std::vector<physics::Proxy*> sweepers;    // this step's fast bodies and triggers, likewise
  // Sweeps.cpp
  void SweepFastMovers();
  std::vector<std::pair<const btCollisionObject*, int>> sweepHits;  // reused by every sweep
};

}  // namespace platform

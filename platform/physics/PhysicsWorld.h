// The physics of one scene, on Bullet: rigid bodies and colliders, 32 layers with a collision
// matrix, contact events per pair gathered after each step and then delivered, and queries.
//
// Contacts use hysteresis: a pair enters when a contact point reaches distance 0 or less and
// exits only when its manifold has no points left, so resting contacts do not flicker. Enter,
// stay (every step while touching, the first included) and exit go to the behaviours on each
// collider's object and on its rigid body's object; triggers report entries only. A collider that
// is disabled, removed or destroyed while touching gives its partners an exit.
//
// Screen-point rays through the main camera: ScreenRaycast in platform/engine/ScreenRaycast.h
// (physics knows no cameras). The machinery is in PhysicsInternal.h.
//
// Scene file section: "physics": {"gravity": [0, -9.81, 0], "ignoreLayerCollisions": [[8, 9]]}
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ray.h"
#include "platform/core/Vector.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

class Collider;
class RigidBody;
class Scene;
class SceneObject;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  static PhysicsWorld* Of(const Scene& scene);

  void SetGravity(Vec3 gravity);
  Vec3 gravity() const;
  // The collision matrix: whether objects on two layers touch at all (all do by default).
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  void FixedStep(float dt) override;
  const char* SectionName() const override { return "physics"; }
  void ReadSection(const JsonValue& section, LoadContext& ctx) override;

  // Colliders touching a sphere whose objects' layers are in layerMask (a set of layers), in a
  // stable order (the order in which they joined the world).
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int32_t layerMask);
  // The nearest collider along a ray within maxDistance whose layer is in layerMask.
  bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, RaycastHit& hit);

  // Called by colliders and bodies when they join or leave the world or change kind.
  void ColliderChanged(Collider& collider, bool present);
  void BodyChanged(RigidBody& body, bool present);
  void BodySettingsChanged(RigidBody& body);
  void OnReparented(SceneObject& object) override;

  // How many pairs touch now (for tests and benchmarks).
  size_t TouchingPairCount() const;

  struct Impl;
  // The machinery behind the world (PhysicsInternal.h), for tests and benchmarks.
  Impl& internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

// Base of the colliders. A collider on an object with a rigid body (or under one) belongs to that
// body; otherwise it is fixed in the world and follows its object's transform. A trigger reports
// entries but does not push anything.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

class btCollisionShape;

namespace platform {

class RigidBody;

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};  // in the object's local space

  void OnEnable() override;
  void OnDisable() override;

  // The rigid body this collider moves with, if any (on this object or an ancestor).
  RigidBody* attachedRigidbody() const;
  // A stable order for events and queries: colliders are numbered as they join the world.
  uint64_t physicsId() const { return physicsId_; }

  // The shape at a world scale, centred on the collider's centre; the caller owns it.
  virtual btCollisionShape* CreateShape(Vec3 scale, bool forMovingBody) const = 0;

 protected:
  template <class T>
  static void DescribeCollider(ClassBuilder<T>& c) {
    c.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
  }

 private:
  friend class PhysicsWorld;
  uint64_t physicsId_ = 0;
  bool inWorld_ = false;
  RigidBody* body_ = nullptr;  // the present body it belongs to in the world; kept by the world
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  static void Describe(ClassBuilder<BoxCollider>& c) {
    DescribeCollider(c);
    c.Field("size", &BoxCollider::size);
  }
  btCollisionShape* CreateShape(Vec3 scale, bool forMovingBody) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(ClassBuilder<SphereCollider>& c) {
    DescribeCollider(c);
    c.Field("radius", &SphereCollider::radius);
  }
  btCollisionShape* CreateShape(Vec3 scale, bool forMovingBody) const override;
};

// A capsule along an axis (0 x, 1 y, 2 z); height includes both caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  static void Describe(ClassBuilder<CapsuleCollider>& c) {
    DescribeCollider(c);
    c.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
  btCollisionShape* CreateShape(Vec3 scale, bool forMovingBody) const override;
};

// A primitive mesh (as a renderer draws it): a convex hull on a moving body, triangles when fixed.
class MeshCollider : public Collider {
 public:
  std::string mesh = "box";  // "box", "sphere", "capsule", "cylinder", "disc"
  Vec3 size{1.0f};
  static void Describe(ClassBuilder<MeshCollider>& c) {
    DescribeCollider(c);
    c.Field("mesh", &MeshCollider::mesh).Field("size", &MeshCollider::size);
  }
  btCollisionShape* CreateShape(Vec3 scale, bool forMovingBody) const override;
};

}  // namespace platform

// Position, rotation and scale of a scene object, local to its parent. The world values are
// cached: they are made again only when this object's local values, its parent or the parent's
// world values changed since (checked up the chain, without matrix products).
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 localPosition{0.0f};
  Quat localRotation = Identity();
  Vec3 localScale{1.0f};

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  // World-space values, through every parent.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation = Euler(degrees); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns forward towards target, keeping up as close to worldUp as it can be.
  void LookAt(Vec3 target, Vec3 worldUp = kUp);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // What turns world values into this transform's local ones: the world-to-local matrix (held
  // until this transform or one up its chain changes) and the world rotation (its inverse turns
  // a world rotation local), from one look up the chain.
  struct ToLocal {
    const glm::mat4& matrix;
    Quat rotation;
  };
  ToLocal WorldToLocal() const;
  glm::mat4 LocalToWorld() const;
  // A number that changes whenever the world values change (they moved, turned or scaled, here
  // or up the chain), and stays while they do not.
  uint64_t worldVersion() const {
    Cached();
    return version_;
  }
  // The world position and rotation with their version, from one look up the chain.
  struct Pose {
    Vec3 position;
    Quat rotation;
    uint64_t version;
  };
  Pose worldPose() const {
    const World& w = Cached();
    return {w.position, w.rotation, version_};
  }

 private:
  // The world values and what they were made from.
  struct World {
    bool valid = false;
    Vec3 localPosition{0.0f};
    Quat localRotation = Identity();
    Vec3 localScale{1.0f};
    const Transform* parent = nullptr;
    uint64_t parentVersion = 0;
    glm::mat4 matrix{1.0f};
    Vec3 position{0.0f};
    Quat rotation = Identity();
    Vec3 scale{1.0f};
    bool inverseValid = false;
    glm::mat4 inverse{1.0f};
    uint64_t checkedInPass = 0;  // the read pass that last found these values current
  };
  const World& Cached() const;
  const glm::mat4& Inverse() const { return InverseOf(Cached()); }
  // The inverse of the matrix of `w`, this transform's current world values.
  const glm::mat4& InverseOf(const World& w) const;

  SceneObject* owner_;
  mutable World world_;
  mutable uint64_t version_ = 0;  // new whenever the world values are made again
};

// A stretch of code that reads many transforms and moves none (the physics taking every
// collider's pose before a step): in it each transform is checked up its chain once, and later
// reads take the values as they are. Setting a world position or rotation ends the shortcut.
class TransformReadPass {
 public:
  TransformReadPass();
  ~TransformReadPass();
  TransformReadPass(const TransformReadPass&) = delete;
  TransformReadPass& operator=(const TransformReadPass&) = delete;

 private:
  uint64_t outer_;
};

}  // namespace platform

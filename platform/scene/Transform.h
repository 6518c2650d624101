// Position, rotation and scale of a scene object, local to its parent.
#pragma once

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
  glm::mat4 LocalToWorld() const;

 private:
  SceneObject* owner_;
};

}  // namespace platform

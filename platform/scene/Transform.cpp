/*
 * Converts between local and world values by going up the parent chain on each call. Only local
 * values are stored, so the setters express a world value in the parent's space first; without a
 * parent the two are the same.
 */
#include "platform/scene/Transform.h"

#include "platform/core/MathExtras.h"
#include "platform/scene/SceneObject.h"

namespace platform {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) becomes local (2, 0, 0).
  // The parent's matrix must be invertible, so no scale above may be zero.
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  // World is parent times local, so the parent's inverse goes on the left. Normalizing keeps
  // rounding errors from building up.
  localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : world;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale : localScale;
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::dot(d, d) > 0.0f) SetRotation(LookRotation(d, worldUp));
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Vec3 p = position();
  Quat r = rotation();
  // Changes the copies p and r. The qualifier is needed because the member of the same name hides
  // the free function.
  platform::RotateAround(p, r, point, axis, degrees);
  SetPosition(p);
  SetRotation(r);
}

glm::mat4 Transform::LocalToWorld() const {
  // Applied right to left: scale, then rotation, then translation.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(glm::mat4(1.0f), localScale);
  const Transform* p = parent();
  return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

}  // namespace platform

/*
 * Derives world values from local ones on demand. The getters go through Cached, which brings the
 * parent chain up to date first and rebuilds only what differs from its stored inputs. Setters
 * write local fields alone, and the next read notices the difference. A read pass skips repeated
 * checks by stamping transforms with its number.
 */
#include "platform/scene/Transform.h"

#include <atomic>

#include "platform/core/MathExtras.h"
#include "platform/scene/SceneObject.h"

namespace platform {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

namespace {
// Versions are never reused, so a parent that was replaced is never taken for the old one.
std::atomic<uint64_t> g_nextVersion{1};
// The open read pass on this thread (0: none); each engine steps on one thread.
thread_local uint64_t g_pass = 0;
thread_local uint64_t g_lastPass = 0;
}  // namespace

// A fresh number per pass keeps stamps from an earlier pass from matching; the outer number comes
// back when a nested pass ends.
TransformReadPass::TransformReadPass() : outer_(g_pass) { g_pass = ++g_lastPass; }
TransformReadPass::~TransformReadPass() { g_pass = outer_; }

const Transform::World& Transform::Cached() const {
  World& w = world_;
  if (g_pass != 0 && w.checkedInPass == g_pass) return w;
  const Transform* p = parent();
  // Must come before the comparison below, because it may give the parent a new version_.
  const World* up = p ? &p->Cached() : nullptr;
  w.checkedInPass = g_pass;
  if (w.valid && w.parent == p && (!p || w.parentVersion == p->version_) && w.localPosition == localPosition &&
      w.localRotation == localRotation && w.localScale == localScale) {
    return w;
  }
  // Translation * rotation * scale, put together directly: the rotation's columns scaled, the
  // position as the last column (what the three matrices multiplied out come to).
  const glm::mat3 turn = glm::mat3_cast(localRotation);
  const glm::mat4 local(Vec4(turn[0] * localScale.x, 0.0f), Vec4(turn[1] * localScale.y, 0.0f),
                        Vec4(turn[2] * localScale.z, 0.0f), Vec4(localPosition, 1.0f));
  w.valid = true;
  w.localPosition = localPosition;
  w.localRotation = localRotation;
  w.localScale = localScale;
  w.parent = p;
  w.parentVersion = p ? p->version_ : 0;
  w.matrix = up ? up->matrix * local : local;
  w.position = up ? Vec3(up->matrix * Vec4(localPosition, 1.0f)) : localPosition;
  w.rotation = up ? up->rotation * localRotation : localRotation;
  // Multiplied per axis, so under a turned parent with uneven scale only the matrix holds the
  // exact shape.
  w.scale = up ? up->scale * localScale : localScale;
  // The inverse is costly and often not needed, so InverseOf makes it on first use.
  w.inverseValid = false;
  version_ = g_nextVersion.fetch_add(1, std::memory_order_relaxed);
  return w;
}

const glm::mat4& Transform::InverseOf(const World& w) const {
  if (!w.inverseValid) {
    world_.inverse = glm::inverse(w.matrix);
    world_.inverseValid = true;
  }
  return world_.inverse;
}

Transform::ToLocal Transform::WorldToLocal() const {
  const World& w = Cached();
  return {InverseOf(w), w.rotation};
}

Vec3 Transform::position() const { return Cached().position; }

void Transform::SetPosition(Vec3 world) {
  // Ends the open read pass, whose stamps would otherwise hide the move from later reads.
  g_pass = 0;
  const Transform* p = parent();
  // With an unturned, unscaled parent at x = 10, world x = 12 gives local x = 2.
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const { return Cached().rotation; }

void Transform::SetRotation(Quat world) {
  g_pass = 0;
  const Transform* p = parent();
  // Undoes the parent's turn: a parent at 30 degrees and a world turn of 90 about the same axis
  // leave 60. Normalizing stops rounding errors from building up.
  localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : world;
}

Vec3 Transform::lossyScale() const { return Cached().scale; }

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 d = target - position();
  // A target at this very position gives no direction, so the rotation stays.
  if (glm::dot(d, d) > 0.0f) SetRotation(LookRotation(d, worldUp));
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Vec3 p = position();
  Quat r = rotation();
  // Qualified, since the member of the same name hides the free function.
  platform::RotateAround(p, r, point, axis, degrees);
  SetPosition(p);
  SetRotation(r);
}

glm::mat4 Transform::LocalToWorld() const { return Cached().matrix; }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(Cached().matrix * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(Inverse() * Vec4(world, 1.0f)); }

}  // namespace platform

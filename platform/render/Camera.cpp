/*
 * Converts between screen pixels and world space for a perspective camera, and builds the matrices
 * that draw its view. The two point conversions undo each other by sharing the same half-angle
 * tangent and aspect, so a change to one must be matched in the other and in the projection.
 */
#include "platform/render/Camera.h"

#include "platform/core/MathExtras.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace platform {

Camera* Camera::Main(const Scene& scene) {
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (c->isMain && c->enabled()) return c;
  }
  return nullptr;
}

float Camera::aspect() const {
  const PointerInput& in = const_cast<Camera*>(this)->Input();
  return in.screenHeight() > 0 ? static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight()) : 1.0f;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const PointerInput& in = const_cast<Camera*>(this)->Input();
  const float w = static_cast<float>(std::max(1, in.screenWidth()));
  const float h = static_cast<float>(std::max(1, in.screenHeight()));
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // Pixels map to -1..1 across the screen: at 1920 by 1080 with a 60 degree view, (1920, 540)
  // gives ndc (1, 0) and local about (1.03, 0, 1).
  const float ndcX = screen.x / w * 2.0f - 1.0f;
  const float ndcY = screen.y / h * 2.0f - 1.0f;
  const Vec3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f};
  const Transform& t = transform();
  const Vec3 direction = glm::normalize(t.rotation() * local);
  // The start lies nearClipPlane along the ray itself, so off-centre rays begin slightly short of
  // the near plane.
  return Ray{t.position() + direction * nearClipPlane, direction};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const PointerInput& in = const_cast<Camera*>(this)->Input();
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // In the camera's own plane the divisions below would blow up; behind it z is negative and x and
  // y come out mirrored.
  if (std::fabs(local.z) < 1e-6f) return Vec3{0.0f, 0.0f, local.z};
  const float ndcX = local.x / (local.z * tanHalf * aspect());
  const float ndcY = local.y / (local.z * tanHalf);
  return Vec3{(ndcX + 1.0f) * 0.5f * static_cast<float>(in.screenWidth()),
              (ndcY + 1.0f) * 0.5f * static_cast<float>(in.screenHeight()), local.z};
}

glm::mat4 Camera::ViewMatrix() const {
  // World to camera space, with the camera's +z turned into the renderer's -z.
  const Transform& t = transform();
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace platform

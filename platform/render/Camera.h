// A perspective camera looking along its object's +z with +y up. The first enabled camera on an
// active object marked main is the main camera. Screen points are pixels from the bottom-left.
#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool isMain = true;
  // Moves the drawn view only (a camera shake), never the rays aimed through the screen; not in
  // the scene file.
  Vec3 viewShake{0.0f};

  static void Describe(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("isMain", &Camera::isMain);
  }

  static Camera* Main(const Scene& scene);

  float aspect() const;
  // The ray from the camera through a screen point (pixels from the bottom-left).
  Ray ScreenPointToRay(Vec2 screen) const;
  // Pixels from the bottom-left in x and y; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
};

}  // namespace platform

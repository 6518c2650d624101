/*
 * Each frame the pivot moves onto the centre and closes part of the gap to the yaw TargetYaw
 * finds; Start closes it all.
 */
#include "game/camera/CameraPivot.h"

#include <cmath>

#include "platform/core/GameTime.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::Vec3;

bool CameraPivot::TargetYaw(float& yaw) const {
  const platform::SceneObject* c = centre.get();
  const platform::SceneObject* f = follow.get();
  if (!c || !f) return false;
  const Vec3 d = f->transform().position() - c->transform().position();
  // With the two almost in one vertical line there is no direction to take, so Turn keeps the last
  // yaw.
  if (d.x * d.x + d.z * d.z < 1e-6f) return false;
  // A yaw of 0 looks along +z, with the followed object at -z.
  yaw = std::atan2(-d.x, -d.z) * platform::kRad2Deg;
  return true;
}

void CameraPivot::LateUpdate() {
  const float dt = Time().deltaTime;
  if (dt <= 0.0f) return;
  // Independent of frame rate: at rate 4, 0.1 s closes about 33%, as do two steps of 0.05 s.
  Turn(1.0f - std::exp(-turnRate * dt));
}

void CameraPivot::Turn(float share) {
  if (const platform::SceneObject* c = centre.get()) transform().SetPosition(c->transform().position());
  float target = 0.0f;
  if (!TargetYaw(target)) return;
  // The short way round.
  const float gap = std::remainder(target - yaw_, 360.0f);
  // Wrapped again: from 170 towards -170 the gap is 20, and 190 becomes -170.
  yaw_ = std::remainder(yaw_ + gap * share, 360.0f);
  transform().SetRotation(platform::Euler(0.0f, yaw_, 0.0f));
}

}  // namespace game

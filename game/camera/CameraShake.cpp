/*
 * Shakes the camera rig around a fixed rest position, then moves it back there. PlayShake picks
 * two random noise points and starts the Shake coroutine, which drives the rig's local position;
 * if this object is disabled first, OnDisable hands the return to the rig's own routine.
 */
#include "game/camera/CameraShake.h"

#include "game/camera/CameraController.h"
#include "platform/core/GameTime.h"
#include "platform/core/PerlinNoise.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

void CameraShake::Initialization() {
  _cameraController = FindObjectOfType<CameraController>();
  PlayShake();
}

void CameraShake::PlayShake() {
  noizeStartPoint0 = Rng().InsideUnitCircle() * noize;
  noizeStartPoint1 = Rng().InsideUnitCircle() * noize;
  // Any earlier shake is stopped first, so two never write the rig's position at once.
  StopAllRoutines();
  StartRoutine(Shake());
}

void CameraShake::OnDisable() {
  if (!isShaking_) return;
  isShaking_ = false;
  if (CameraController* rig = _cameraController.get()) rig->SettleAt(startPositionCamera);
}

platform::Routine CameraShake::Shake() {
  CameraController* rig = _cameraController.get();
  if (!rig) co_return;
  // Stays set through the glide back too, so a disable during either phase still calls SettleAt.
  isShaking_ = true;
  platform::Transform& t = rig->transform();
  for (float elapsed = 0.0f; elapsed < durationShake;) {
    const float k = platform::Clamp01(elapsed / durationShake);
    // Both sample points slide to the origin as k goes from 0 to 1, so neighbouring frames read
    // nearby noise and the path stays smooth.
    const Vec2 a = noizeStartPoint0 * (1.0f - k);
    const Vec2 b = noizeStartPoint1 * (1.0f - k);
    const float dx = platform::PerlinNoise(a.x, a.y);
    const float dy = platform::PerlinNoise(b.x, b.y);
    // A noise value of 0.5 at magnitude 0.2 shifts an axis by 0.1; depth stays at rest.
    t.localPosition = Vec3(startPositionCamera.x + dx * magnitude, startPositionCamera.y + dy * magnitude, startPositionCamera.z);
    elapsed += Time().deltaTime;
    co_await platform::NextFrame();
  }
  // Back to rest at two units a second; the main camera is the rig.
  for (;;) {
    const platform::Camera* main = platform::Camera::Main(scene());
    const Vec3 at = main ? main->transform().localPosition : t.localPosition;
    if (platform::PositionsEqual(at, startPositionCamera)) break;
    t.localPosition = platform::MoveTowards(t.localPosition, startPositionCamera, 2.0f * Time().deltaTime);
    co_await platform::NextFrame();
  }
  isShaking_ = false;
}

}  // namespace game

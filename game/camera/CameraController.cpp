/*
 * Coroutines move the camera's local pose a little each frame until it reaches a target. The
 * flight to the fight pose also turns the camera and, on arrival, calls the UI controller that
 * Initialization looked up; the dragon-flight and settle slides change the position alone. All
 * three write the same localPosition.
 */
#include "game/camera/CameraController.h"

#include "game/flow/UIController.h"
#include "platform/scene/ClassInfo.h"

namespace game {

using platform::Vec3;

void CameraController::Describe(platform::ClassBuilder<CameraController>& c) {
  c.Field("cameraTransformGamePlay", &CameraController::cameraTransformGamePlay)
      .Field("cameraRotationGamePlay", &CameraController::cameraRotationGamePlay)
      .Field("cameraTransformDragonFly", &CameraController::cameraTransformDragonFly)
      .Field("speedCamera", &CameraController::speedCamera)
      .Field("speedCameraDragonFly", &CameraController::speedCameraDragonFly)
      .Operation("StartChangedPostionCamera", &CameraController::StartChangedPostionCamera)
      .Operation("ChangedPositionCameraCoroutine", &CameraController::ChangedPositionCameraCoroutine);
}

void CameraController::Initialization() { _uiController = FindObjectOfType<UIController>(); }

void CameraController::StartChangedPostionCamera() { StartRoutine(ChangedPositionCameraCoroutine()); }

platform::Routine CameraController::ChangedPositionCameraCoroutine() {
  platform::Transform& t = transform();
  for (;;) {
    // The pose is the camera's within the pivot that turns with the hero: its place and its
    // orientation alike.
    const Vec3 p = t.localPosition;
    const platform::Quat q = t.localRotation;
    // Only the pitch, truncated to whole degrees, takes part in the orientation test.
    const float pitch = static_cast<float>(static_cast<int>(platform::EulerAngles(q).x));
    // Place and pitch must both match, as they close in differently and either may finish first.
    // With a target pitch of 30, a pitch of 30.7 truncates to 30 and passes, while 31.2 does not.
    if (platform::PositionsEqual(p, cameraTransformGamePlay) && pitch == cameraRotationGamePlay.x) {
      if (UIController* ui = _uiController.get()) ui->ActionChangePostion();
      co_return;
    }
    const float dt = Time().deltaTime;
    // A constant speed in units a second: at speed 1 and a 0.02 s frame the camera moves 0.02
    // units.
    t.localPosition = platform::MoveTowards(p, cameraTransformGamePlay, speedCamera * dt);
    // This covers a share of the angle still left, 2% in that same frame, so the turn slows as it
    // nears its end.
    t.localRotation = platform::Lerp(q, platform::Euler(cameraRotationGamePlay), speedCamera * dt);
    co_await platform::EndOfFrame();
  }
}

void CameraController::StartChangedPostionCameraDragonFly(Vec3 changedPosition) {
  StartRoutine(ChangedPositionCameraDragonFlyCoroutine(changedPosition));
}

platform::Routine CameraController::ChangedPositionCameraDragonFlyCoroutine(Vec3 changedPosition) {
  platform::Transform& t = transform();
  // Tested before the first step, so a camera already at the target ends the routine without
  // waiting a frame.
  while (!platform::PositionsEqual(t.localPosition, changedPosition)) {
    t.localPosition = platform::MoveTowards(t.localPosition, changedPosition, speedCameraDragonFly * Time().deltaTime);
    co_await platform::EndOfFrame();
  }
}

void CameraController::SettleAt(Vec3 rest) { StartRoutine(SettleCoroutine(rest)); }

platform::Routine CameraController::SettleCoroutine(Vec3 rest) {
  platform::Transform& t = transform();
  while (!platform::PositionsEqual(t.localPosition, rest)) {
    // At this fixed speed an offset of 0.2 units takes about 0.1 s, whatever speedCamera is.
    t.localPosition = platform::MoveTowards(t.localPosition, rest, 2.0f * Time().deltaTime);
    co_await platform::NextFrame();
  }
}

}  // namespace game

// The camera rig: flies the camera from the menu view to the fight pose, starting the fight on
// arrival, and slides it to and from the dragon-flight position.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class UIController;

class CameraController : public platform::Behaviour {
 public:
  platform::Vec3 cameraTransformGamePlay{0.0f};
  platform::Vec3 cameraRotationGamePlay{0.0f};  // pitch x must be a whole number of degrees
  platform::Vec3 cameraTransformDragonFly{0.0f};
  float speedCamera = 1.0f;
  float speedCameraDragonFly = 1.0f;
  platform::Ref<UIController> _uiController;

  static void Describe(platform::ClassBuilder<CameraController>& c);

  void Start() override { Initialization(); }
  void Initialization();

  void StartChangedPostionCamera();
  platform::Routine ChangedPositionCameraCoroutine();
  void StartChangedPostionCameraDragonFly(platform::Vec3 changedPosition);
  platform::Routine ChangedPositionCameraDragonFlyCoroutine(platform::Vec3 changedPosition);
  // Glides the camera back to a rest position at two units a second (a shake cut short).
  void SettleAt(platform::Vec3 rest);
  platform::Routine SettleCoroutine(platform::Vec3 rest);
};

}  // namespace game

// The camera rig's parent: it stands at the boss's centre and turns about the vertical axis so
// that the hero stays in front of the camera, on the side of the boss nearest to it. The rig keeps
// its fixed local poses (menu, fight, dragon flight) relative to this pivot, so the hero sits in
// the lower middle of the screen with the boss ahead wherever it has circled to.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class CameraPivot : public platform::Behaviour {
 public:
  platform::Ref<platform::SceneObject> centre;  // what the pivot stands on (the boss)
  platform::Ref<platform::SceneObject> follow;  // whose side of the centre the camera keeps (the hero)
  float turnRate = 4.0f;  // how fast the pivot catches up: the share of the gap closed per second, as a rate

  static void Describe(platform::ClassBuilder<CameraPivot>& c) {
    c.Field("centre", &CameraPivot::centre).Field("follow", &CameraPivot::follow).Field("turnRate", &CameraPivot::turnRate);
  }

  void Start() override { Turn(1.0f); }
  void LateUpdate() override;

  // The yaw, in degrees, that puts the followed object on the pivot's -z side.
  bool TargetYaw(float& yaw) const;

 private:
  void Turn(float share);
  float yaw_ = 0.0f;
};

}  // namespace game

// A short, smooth camera jolt along Perlin noise, played once on this object's first frame (so a
// spell template that carries it shakes the camera whenever one is cast); then the camera glides
// back to its rest position.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class CameraController;

class CameraShake : public platform::Behaviour {
 public:
  platform::Vec3 startPositionCamera{0.0f};  // the camera's rest local position
  float durationShake = 0.3f;
  float magnitude = 0.2f;
  float noize = 1.0f;
  platform::Vec2 noizeStartPoint0{0.0f};
  platform::Vec2 noizeStartPoint1{0.0f};
  platform::Ref<CameraController> _cameraController;

  static void Describe(platform::ClassBuilder<CameraShake>& c) {
    c.Field("startPositionCamera", &CameraShake::startPositionCamera)
        .Field("durationShake", &CameraShake::durationShake)
        .Field("magnitude", &CameraShake::magnitude)
        .Field("noize", &CameraShake::noize)
        .Operation("PlayShake", &CameraShake::PlayShake);
  }

  void Start() override { Initialization(); }
  // A shake cut short (its spell removed mid-shake) leaves the camera to glide back by itself.
  void OnDisable() override;
  void Initialization();
  void PlayShake();
  platform::Routine Shake();

 private:
  bool isShaking_ = false;
};

}  // namespace game

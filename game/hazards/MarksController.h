// The weak-point marks: one at a time over a random part of the boss, held on the camera's line of
// sight to that part at a fixed distance and turned to the camera; a hit brings the next one.
#pragma once

#include <string>
#include <vector>

#include "game/hazards/OtherSkinsBossParts.h"
#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Routine.h"

namespace game {

class BossController;

class MarksController : public platform::Behaviour {
 public:
  std::vector<OtherSkinsBossParts> otherSkinsBosses;
  platform::TemplateRef markPrefab;
  float delayFirstMark = 1.0f;
  float delaySpawmMark = 1.0f;
  platform::Ref<platform::Camera> _camera;
  platform::Ref<platform::SceneObject> mark;
  platform::Ray rayToCameraPos{platform::Vec3(0.0f), platform::Vec3(0.0f)};
  platform::Ref<BossController> _bossController;
  int randomPartsBoss = 0;

  static void Describe(platform::ClassBuilder<MarksController>& c) {
    c.Field("otherSkinsBosses", &MarksController::otherSkinsBosses)
        .Field("markPrefab", &MarksController::markPrefab)
        .Field("delayFirstMark", &MarksController::delayFirstMark)
        .Field("delaySpawmMark", &MarksController::delaySpawmMark)
        .Field("_camera", &MarksController::_camera)
        .Operation("SpawnMarkFirst", &MarksController::SpawnMarkFirst)
        .Operation("StartSpawnMark", &MarksController::StartSpawnMark);
  }

  // otherSkinsBosses has a record for each of the boss's skins (its otherSkinsBoss).
  std::string Validate(const platform::Registry& registry) const override;

  void Start() override { Initialization(); }
  void Update() override {
    MovementMark();
    RotationMark();
  }

  void Initialization();
  void SpawnMarkFirst() { StartRoutine(SpawnFirstMarkCoroutine()); }
  void StartSpawnMark() { StartRoutine(SpawnMarkCoroutine()); }
  platform::Routine SpawnFirstMarkCoroutine();
  platform::Routine SpawnMarkCoroutine();
  void SpawnMark();
  void MovementMark();
  void RotationMark();

 private:
  const OtherSkinsBossParts* Record() const;
};

}  // namespace game

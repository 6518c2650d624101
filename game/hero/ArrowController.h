// The arrow: it turns its nose along its flight, deals its damage at its first contact (double
// through a weak-point mark), sticks into what it hit and removes itself after a delay.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class BossController;
class DamageTextBossController;

class ArrowController : public platform::Behaviour {
 public:
  int delayToDestroy = 3;  // seconds a stuck arrow stays
  int layerMaskToDamage = 0;
  int layerMaskMark = 0;
  platform::Ref<platform::AudioClip> hitBossSound;
  platform::Ref<platform::AudioClip> hitMarkSound;
  platform::Ref<platform::AudioClip> hitGroundSound;
  float velocityMultiplier = 1.0f;
  platform::Ref<platform::RigidBody> _rigidbody;
  platform::Ref<platform::MeshCollider> _meshCollider;
  platform::Ref<DamageTextBossController> _damageTextController;
  platform::Ref<BossController> _bossController;
  bool isGiveDamage = false;
  int damageArrow = 0;

  static void Describe(platform::ClassBuilder<ArrowController>& c) {
    c.Field("delayToDestroy", &ArrowController::delayToDestroy)
        .Field("layerMaskToDamage", &ArrowController::layerMaskToDamage)
        .Field("layerMaskMark", &ArrowController::layerMaskMark)
        .Field("velocityMultiplier", &ArrowController::velocityMultiplier)
        .Field("hitBossSound", &ArrowController::hitBossSound)
        .Field("hitMarkSound", &ArrowController::hitMarkSound)
        .Field("hitGroundSound", &ArrowController::hitGroundSound);
  }

  void Start() override {
    InitializationDamge();
    Initialization();
  }
  void FixedUpdate() override { AddTorqueArrow(); }
  void OnTriggerEnter(const platform::Contact& c) override { ActionOnTrigger(c); }

  void GiveDamage(const platform::Contact& other, int multiplierDamage);

 private:
  void Initialization();
  void InitializationDamge();
  void AddTorqueArrow();
  void ActionOnTrigger(const platform::Contact& other);
  void ActionOnGiveDamage(int multiplierDamage, bool isMark);
  void DestroyObjects(const platform::Contact& other);
  platform::Routine DestroyArrow(float delay);
  platform::Routine DestroyEffect(float delay);
  static int LayerOf(const platform::Contact& other);
  static platform::SceneObject* ObjectOf(const platform::Contact& other);
};

}  // namespace game

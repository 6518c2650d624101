// The arrow: it turns its nose along its flight, deals its damage at its first contact (double
// through a weak-point mark), sticks into what it hit and removes itself after a delay. An arrow
// that touched nothing goes once it has fallen below the arena or flown too long.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/GameTime.h"
#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"

namespace game {

class BossController;
class DamageTextBossController;

class ArrowController : public platform::Behaviour {
 public:
  int delayToDestroy = 3;  // seconds a stuck arrow stays
  platform::LayerMask layerMaskToDamage;
  platform::LayerMask layerMaskMark;
  platform::Ref<platform::AudioClip> hitBossSound;
  platform::Ref<platform::AudioClip> hitMarkSound;
  platform::Ref<platform::AudioClip> hitGroundSound;
  float velocityMultiplier = 1.0f;
  float removeBelowHeight = -20.0f;  // metres: an arrow in flight this low has left the arena
  float flightLifetime = 10.0f;      // seconds an arrow flies without touching anything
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
        .Field("removeBelowHeight", &ArrowController::removeBelowHeight)
        .Field("flightLifetime", &ArrowController::flightLifetime)
        .Field("hitBossSound", &ArrowController::hitBossSound)
        .Field("hitMarkSound", &ArrowController::hitMarkSound)
        .Field("hitGroundSound", &ArrowController::hitGroundSound);
  }

  void Start() override {
    InitializationDamge();
    Initialization();
    loosedAt_ = Time().time;
  }
  void FixedUpdate() override {
    AddTorqueArrow();
    RemoveIfLost();
  }
  void OnTriggerEnter(const platform::Contact& c) override { ActionOnTrigger(c); }

  void GiveDamage(const platform::Contact& other, int multiplierDamage);

 private:
  void Initialization();
  void InitializationDamge();
  void AddTorqueArrow();
  void RemoveIfLost();
  void ActionOnTrigger(const platform::Contact& other);
  void ActionOnGiveDamage(int multiplierDamage, bool isMark);
  void DestroyObjects(const platform::Contact& other);
  platform::Routine DestroyArrow(float delay);
  platform::Routine DestroyEffect(float delay);
  static int LayerOf(const platform::Contact& other);
  static platform::SceneObject* ObjectOf(const platform::Contact& other);

  double loosedAt_ = 0.0;
};

}  // namespace game

// A fire ray from the boss: once armed it hurts the hero in it, one hit per delayDamage.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class FireRayController : public platform::Behaviour {
 public:
  int layerDamageObject = 0;
  int damageSpell = 0;
  float timeToDestroySpell = 3.0f;
  platform::Ref<platform::SceneObject> spellObjcet;
  float delayDamage = 0.5f;
  float delayFirstDamage = 0.5f;
  platform::Ref<platform::BoxCollider> _boxCollider;
  bool isGiveDamage = false;
  static void Describe(platform::ClassBuilder<FireRayController>& c);

  void Start() override { Initialization(); }
  void OnCollisionStay(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization();
  void InitializationDamage();
  void GiveDamage(const platform::Contact& collision);
  platform::Routine DamageCoroutine();
  void DestroyObject();
};

}  // namespace game

// A puddle of death: once armed it hurts the hero standing in it, one hit per delayDamage.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class PuddleDeathController : public platform::Behaviour {
 public:
  int layerDamageObject = 0;
  int damageSpell = 0;
  float timeToDestroySpell = 6.0f;
  platform::Ref<platform::SceneObject> spellObjcet;
  float delayDamage = 1.0f;
  float delayFirstDamage = 1.0f;
  platform::Ref<platform::MeshCollider> _meshCollider;
  bool isGiveDamage = false;
  static void Describe(platform::ClassBuilder<PuddleDeathController>& c);

  void Start() override { Initialization(); }
  void OnCollisionStay(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization();
  void InitializationDamage();
  void GiveDamage(const platform::Contact& collision);
  platform::Routine DamageCoroutine();
  void DestroyObject();
};

}  // namespace game

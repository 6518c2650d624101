// A golem that rises from the ground: it hurts the hero once, in the window between its arming and its disarming.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class GolemFadeInController : public platform::Behaviour {
 public:
  platform::Ref<platform::SceneObject> spellObjcet;
  int layerDamageObject = 0;
  int damageSpell = 0;
  float timeToDestroySpell = 5.0f;
  float delayToDestroyCollider = 3.0f;
  float delayFirstDamage = 1.0f;
  platform::Ref<platform::MeshCollider> _meshCollider;
  static void Describe(platform::ClassBuilder<GolemFadeInController>& c);

  void Start() override { Initialization(); }
  void OnCollisionEnter(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization();
  void InitializationDamage();
  void DisableCollider();
  void GiveDamage(const platform::Contact& collision);
  void DestroyObject();
};

}  // namespace game

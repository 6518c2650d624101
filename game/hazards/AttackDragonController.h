// The dragon attack: it hurts the hero once, from the moment the boss's flight arms it.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class AttackDragonController : public platform::Behaviour {
 public:
  int layerDamageObject = 0;
  int damageSpell = 0;
  float timeToDestroySpell = 5.0f;
  platform::Ref<platform::SceneObject> spellObjcet;
  platform::Ref<platform::MeshCollider> _meshCollider;
  static void Describe(platform::ClassBuilder<AttackDragonController>& c);

  void Start() override { Initialization(); }
  void OnCollisionEnter(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization();
  void EnableCollider();
  void GiveDamage(const platform::Contact& collision);
  void DestroyObject();
};

}  // namespace game

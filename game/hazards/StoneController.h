// A stone: it hurts the hero once, on the first touch, until it has lain long enough to be harmless.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class StoneController : public platform::Behaviour {
 public:
  int layerDamageObject = 0;
  int damageSpell = 0;
  float timeToDestroySpell = 5.0f;
  platform::Ref<platform::SceneObject> spellObjcet;
  float delayToDestroyCollider = 2.0f;
  platform::Ref<platform::MeshCollider> _meshCollider;
  platform::Ref<platform::RigidBody> _rigidbody;
  bool isGiveDamage = false;  // a stone hurts once; it keeps its collider so that it lands
  static void Describe(platform::ClassBuilder<StoneController>& c);

  void Start() override { Initialization(); }
  void OnCollisionEnter(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization();
  void DisableCollider();
  void GiveDamage(const platform::Contact& collision);
  void DestroyObject();
};

}  // namespace game

// The dragon attack: it hurts the hero once, from the moment the boss's flight arms it.
#pragma once

#include "game/hazards/Spell.h"
#include "platform/scene/SceneObject.h"

namespace game {

class AttackDragonController : public Spell {
 public:
  platform::Ref<platform::MeshCollider> _meshCollider;
  // Shown when the blast goes off: its jolt of the camera comes with the landing, once the camera
  // has glided out to the dragon-flight view it shakes around, instead of when the flight begins.
  platform::Ref<platform::SceneObject> blastEffect;

  AttackDragonController() : Spell(5.0f) {}
  static void Describe(platform::ClassBuilder<AttackDragonController>& c) {
    DescribeSpell(c);
    c.Field("blastEffect", &AttackDragonController::blastEffect);
    c.Operation("EnableCollider", &AttackDragonController::EnableCollider);
  }

  void OnCollisionEnter(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization() override {
    _meshCollider = GetComponent<platform::MeshCollider>();
    Invoke<&Spell::DestroyObject>(timeToDestroySpell);
  }
  // The dragon lands: the blast goes off.
  void EnableCollider() {
    SetOwnColliderEnabled(true);
    PlayImpact();
    platform::SetActive(blastEffect, true);
  }
  void GiveDamage(const platform::Contact& collision) { HitOnce(collision); }

 protected:
  platform::Collider* OwnCollider() const override { return _meshCollider.get(); }
};

}  // namespace game

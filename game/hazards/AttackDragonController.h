// The dragon attack: it hurts the hero once, from the moment the boss's flight arms it.
#pragma once

#include "game/hazards/Spell.h"

namespace game {

class AttackDragonController : public Spell {
 public:
  platform::Ref<platform::MeshCollider> _meshCollider;

  AttackDragonController() : Spell(5.0f) {}
  static void Describe(platform::ClassBuilder<AttackDragonController>& c) {
    DescribeSpell(c);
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
  }
  void GiveDamage(const platform::Contact& collision) { HitOnce(collision); }

 protected:
  platform::Collider* OwnCollider() const override { return _meshCollider.get(); }
};

}  // namespace game

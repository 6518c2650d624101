// A golem that rises from the ground: it hurts the hero once, in the window between its arming and its disarming.
#pragma once

#include "game/hazards/Spell.h"

namespace game {

class GolemFadeInController : public Spell {
 public:
  float delayToDestroyCollider = 3.0f;
  float delayFirstDamage = 1.0f;
  platform::Ref<platform::MeshCollider> _meshCollider;

  GolemFadeInController() : Spell(5.0f) {}
  static void Describe(platform::ClassBuilder<GolemFadeInController>& c);

  void OnCollisionEnter(const platform::Contact& c) override { GiveDamage(c); }

  void Initialization() override;
  void InitializationDamage() { SetOwnColliderEnabled(true); }
  void DisableCollider() { SetOwnColliderEnabled(false); }
  void GiveDamage(const platform::Contact& collision) { HitOnce(collision); }

 protected:
  platform::Collider* OwnCollider() const override { return _meshCollider.get(); }
};

}  // namespace game

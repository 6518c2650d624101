// A stone: it hurts the hero once, on the first touch, until it has lain long enough to be harmless.
#pragma once

#include "game/hazards/Spell.h"
#include "platform/engine/Forward.h"

namespace game {

class StoneController : public Spell {
 public:
  float delayToDestroyCollider = 2.0f;
  platform::Ref<platform::MeshCollider> _meshCollider;
  platform::Ref<platform::RigidBody> _rigidbody;
  bool isGiveDamage = false;  // a stone hurts once; it keeps its collider so that it lands

  StoneController() : Spell(5.0f) {}
  static void Describe(platform::ClassBuilder<StoneController>& c);

  void OnCollisionEnter(const platform::Contact& c) override {
    if (!HitsLayer(c)) Land();
    Touch(c, 1);
    GiveDamage(c);
  }
  void OnCollisionExit(const platform::Contact& c) override { Touch(c, -1); }

  void Initialization() override;
  void DisableCollider();
  void GiveDamage(const platform::Contact& collision);
  // Dust and a thud where it first lands on something other than the hero.
  void Land();

 protected:
  platform::Collider* OwnCollider() const override { return _meshCollider.get(); }

 private:
  // Counts what it touches: things with a body of their own (the hero, a warrior), which can walk
  // off from under it, and the rest (the ground).
  void Touch(const platform::Contact& c, int change);
  // Held where it lies, without its collider.
  void Rest();
  bool landed_ = false;
  int movers_ = 0;
  int ground_ = 0;
  bool toRest_ = false;  // harmless, but still lying on something that can walk off
};

}  // namespace game

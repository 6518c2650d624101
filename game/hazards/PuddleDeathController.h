// A puddle of death: once armed it hurts the hero standing in it, one hit per delayDamage.
#pragma once

#include "game/hazards/RepeatingSpell.h"

namespace game {

class PuddleDeathController : public RepeatingSpell {
 public:
  platform::Ref<platform::MeshCollider> _meshCollider;

  PuddleDeathController() : RepeatingSpell(6.0f, 1.0f) {}
  static void Describe(platform::ClassBuilder<PuddleDeathController>& c) { DescribeRepeatingSpell(c); }

  void Initialization() override {
    _meshCollider = GetComponent<platform::MeshCollider>();
    RepeatingSpell::Initialization();
  }

 protected:
  platform::Collider* OwnCollider() const override { return _meshCollider.get(); }
};

}  // namespace game

// A fire ray from the boss: once armed it hurts the hero in it, one hit per delayDamage.
#pragma once

#include "game/hazards/RepeatingSpell.h"

namespace game {

class FireRayController : public RepeatingSpell {
 public:
  platform::Ref<platform::BoxCollider> _boxCollider;

  FireRayController() : RepeatingSpell(3.0f, 0.5f) {}
  static void Describe(platform::ClassBuilder<FireRayController>& c) { DescribeRepeatingSpell(c); }

  void Initialization() override {
    _boxCollider = GetComponent<platform::BoxCollider>();
    RepeatingSpell::Initialization();
  }

 protected:
  platform::Collider* OwnCollider() const override { return _boxCollider.get(); }
};

}  // namespace game

// A spell that hurts the hero standing in it (puddle, fire ray): it arms after delayFirstDamage,
// then hits once and keeps its gate shut for delayDamage, however the hero comes and goes.
#pragma once

#include "game/hazards/Spell.h"

namespace game {

class RepeatingSpell : public Spell {
 public:
  float delayDamage;       // = the spell class's delay (puddle 1 s, fire ray 0.5 s)
  float delayFirstDamage;  // = the same delay
  bool isGiveDamage = false;

  void OnCollisionStay(const platform::Contact& c) override { GiveDamage(c); }

  // Schedules the arming and the end; a spell class takes its collider first.
  void Initialization() override;
  void InitializationDamage() { SetOwnColliderEnabled(true); }
  void GiveDamage(const platform::Contact& collision);
  platform::Routine DamageCoroutine();

 protected:
  RepeatingSpell(float lifetime, float delay) : Spell(lifetime), delayDamage(delay), delayFirstDamage(delay) {}

  template <class T>
  static void DescribeRepeatingSpell(platform::ClassBuilder<T>& c) {
    DescribeSpell(c);
    c.Field("delayDamage", &RepeatingSpell::delayDamage)
        .Field("delayFirstDamage", &RepeatingSpell::delayFirstDamage)
        .Operation("InitializationDamage", &RepeatingSpell::InitializationDamage);
  }
};

}  // namespace game

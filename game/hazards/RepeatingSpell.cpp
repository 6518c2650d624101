#include "game/hazards/RepeatingSpell.h"

#include "platform/scene/Routine.h"

namespace game {

void RepeatingSpell::Initialization() {
  Invoke<&RepeatingSpell::InitializationDamage>(delayFirstDamage);
  Invoke<&Spell::DestroyObject>(timeToDestroySpell);
}

void RepeatingSpell::GiveDamage(const platform::Contact& collision) {
  if (!HitsLayer(collision) || isGiveDamage) return;
  DamageHero(collision);
  isGiveDamage = true;
  StartRoutine(DamageCoroutine());
}

// The gate reopens on the timer alone, however the hero comes and goes.
platform::Routine RepeatingSpell::DamageCoroutine() {
  co_await platform::Wait(delayDamage);
  isGiveDamage = false;
}

}  // namespace game

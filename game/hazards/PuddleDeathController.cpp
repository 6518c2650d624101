/*
 * Arms a mesh collider after delayFirstDamage and lets contact with it hurt the hero at intervals.
 * Initialization starts the arming and removal timers; after a hit, RepeatingHit sets
 * isGiveDamage, and DamageCoroutine clears it once delayDamage has passed.
 */
#include "game/hazards/PuddleDeathController.h"

#include "game/hazards/SpellHit.h"

namespace game {

void PuddleDeathController::Describe(platform::ClassBuilder<PuddleDeathController>& c) {
  c.Field("layerDamageObject", &PuddleDeathController::layerDamageObject)
      .Field("damageSpell", &PuddleDeathController::damageSpell)
      .Field("timeToDestroySpell", &PuddleDeathController::timeToDestroySpell)
      .Field("spellObjcet", &PuddleDeathController::spellObjcet)
      .Field("delayDamage", &PuddleDeathController::delayDamage)
      .Field("delayFirstDamage", &PuddleDeathController::delayFirstDamage)
      .Operation("InitializationDamage", &PuddleDeathController::InitializationDamage)
      .Operation("DestroyObject", &PuddleDeathController::DestroyObject);
}

void PuddleDeathController::Initialization() {
  // This has to come before arming, since InitializationDamage skips an empty reference and is
  // scheduled here just once.
  _meshCollider = GetComponent<platform::MeshCollider>();
  Invoke("InitializationDamage", delayFirstDamage);
  Invoke("DestroyObject", timeToDestroySpell);
}

void PuddleDeathController::InitializationDamage() {
  if (auto* c = _meshCollider.get()) c->SetEnabled(true);
}

void PuddleDeathController::GiveDamage(const platform::Contact& collision) { RepeatingHit(*this, collision); }

// The gate reopens on the timer alone, however the hero comes and goes.
platform::Routine PuddleDeathController::DamageCoroutine() {
  // With the default delayDamage of 1, a hero in constant contact is hit at about 1 s, 2 s, 3 s
  // and so on, until the 6 s lifetime ends.
  co_await platform::Wait(delayDamage);
  isGiveDamage = false;
}

void PuddleDeathController::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

}  // namespace game

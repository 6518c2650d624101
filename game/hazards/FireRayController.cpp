/*
 * Switches a box collider on after delayFirstDamage and limits how often contact with it hurts the
 * hero. Initialization sets the timers for arming and removal; RepeatingHit deals the damage,
 * shuts the isGiveDamage gate and starts DamageCoroutine, which opens it again.
 */
#include "game/hazards/FireRayController.h"

#include "game/hazards/SpellHit.h"

namespace game {

void FireRayController::Describe(platform::ClassBuilder<FireRayController>& c) {
  c.Field("layerDamageObject", &FireRayController::layerDamageObject)
      .Field("damageSpell", &FireRayController::damageSpell)
      .Field("timeToDestroySpell", &FireRayController::timeToDestroySpell)
      .Field("spellObjcet", &FireRayController::spellObjcet)
      .Field("delayDamage", &FireRayController::delayDamage)
      .Field("delayFirstDamage", &FireRayController::delayFirstDamage)
      .Operation("InitializationDamage", &FireRayController::InitializationDamage)
      .Operation("DestroyObject", &FireRayController::DestroyObject);
}

void FireRayController::Initialization() {
  // Taken before the timers are set, because InitializationDamage reaches the collider only
  // through this reference and does nothing while it is empty.
  _boxCollider = GetComponent<platform::BoxCollider>();
  Invoke("InitializationDamage", delayFirstDamage);
  Invoke("DestroyObject", timeToDestroySpell);
}

void FireRayController::InitializationDamage() {
  if (auto* c = _boxCollider.get()) c->SetEnabled(true);
}

void FireRayController::GiveDamage(const platform::Contact& collision) { RepeatingHit(*this, collision); }

// The gate reopens on the timer alone, however the hero comes and goes.
platform::Routine FireRayController::DamageCoroutine() {
  // With the default delayDamage of 0.5, a hit at 2.0 s keeps further contacts harmless until
  // about 2.5 s.
  co_await platform::Wait(delayDamage);
  isGiveDamage = false;
}

void FireRayController::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

}  // namespace game

/*
 * Finds the mesh collider and schedules the removal in Initialization, switches the collider on in
 * EnableCollider, and passes contacts with the damage and layer settings to SingleHit.
 */
#include "game/hazards/AttackDragonController.h"

#include "game/hazards/SpellHit.h"

namespace game {

void AttackDragonController::Describe(platform::ClassBuilder<AttackDragonController>& c) {
  c.Field("layerDamageObject", &AttackDragonController::layerDamageObject)
      .Field("damageSpell", &AttackDragonController::damageSpell)
      .Field("timeToDestroySpell", &AttackDragonController::timeToDestroySpell)
      .Field("spellObjcet", &AttackDragonController::spellObjcet)
      .Operation("EnableCollider", &AttackDragonController::EnableCollider)
      .Operation("DestroyObject", &AttackDragonController::DestroyObject);
}

void AttackDragonController::Initialization() {
  _meshCollider = GetComponent<platform::MeshCollider>();
  // The time counts from here, not from EnableCollider.
  Invoke("DestroyObject", timeToDestroySpell);
}

void AttackDragonController::EnableCollider() {
  // Before Initialization has run the reference is empty and this does nothing.
  if (auto* c = _meshCollider.get()) c->SetEnabled(true);
}

void AttackDragonController::GiveDamage(const platform::Contact& collision) {
  SingleHit(_meshCollider.get(), layerDamageObject, damageSpell, collision);
}

// With spellObjcet set that object is destroyed, otherwise the one this component sits on.
void AttackDragonController::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

}  // namespace game

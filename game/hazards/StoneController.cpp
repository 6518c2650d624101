#include "game/hazards/StoneController.h"

#include "game/hazards/SpellHit.h"

namespace game {

void StoneController::Describe(platform::ClassBuilder<StoneController>& c) {
  c.Field("layerDamageObject", &StoneController::layerDamageObject)
      .Field("damageSpell", &StoneController::damageSpell)
      .Field("timeToDestroySpell", &StoneController::timeToDestroySpell)
      .Field("spellObjcet", &StoneController::spellObjcet)
      .Field("delayToDestroyCollider", &StoneController::delayToDestroyCollider)
      .Operation("DisableCollider", &StoneController::DisableCollider)
      .Operation("DestroyObject", &StoneController::DestroyObject);
}

void StoneController::Initialization() {
  _meshCollider = GetComponent<platform::MeshCollider>();
  Invoke("DestroyObject", timeToDestroySpell);
  Invoke("DisableCollider", delayToDestroyCollider);
}

void StoneController::DisableCollider() {
  if (auto* c = _meshCollider.get()) c->SetEnabled(false);
}

void StoneController::GiveDamage(const platform::Contact& collision) {
  SingleHit(_meshCollider.get(), layerDamageObject, damageSpell, collision);
}

void StoneController::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

}  // namespace game

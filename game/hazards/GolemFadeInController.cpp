#include "game/hazards/GolemFadeInController.h"

#include "game/hazards/SpellHit.h"

namespace game {

void GolemFadeInController::Describe(platform::ClassBuilder<GolemFadeInController>& c) {
  c.Field("spellObjcet", &GolemFadeInController::spellObjcet)
      .Field("layerDamageObject", &GolemFadeInController::layerDamageObject)
      .Field("damageSpell", &GolemFadeInController::damageSpell)
      .Field("timeToDestroySpell", &GolemFadeInController::timeToDestroySpell)
      .Field("delayToDestroyCollider", &GolemFadeInController::delayToDestroyCollider)
      .Field("delayFirstDamage", &GolemFadeInController::delayFirstDamage)
      .Operation("InitializationDamage", &GolemFadeInController::InitializationDamage)
      .Operation("DisableCollider", &GolemFadeInController::DisableCollider)
      .Operation("DestroyObject", &GolemFadeInController::DestroyObject);
}

void GolemFadeInController::Initialization() {
  _meshCollider = GetComponent<platform::MeshCollider>();
  Invoke("DestroyObject", timeToDestroySpell);
  Invoke("DisableCollider", delayToDestroyCollider);
  Invoke("InitializationDamage", delayFirstDamage);
}

void GolemFadeInController::InitializationDamage() {
  if (auto* c = _meshCollider.get()) c->SetEnabled(true);
}

void GolemFadeInController::DisableCollider() {
  if (auto* c = _meshCollider.get()) c->SetEnabled(false);
}

void GolemFadeInController::GiveDamage(const platform::Contact& collision) {
  SingleHit(_meshCollider.get(), layerDamageObject, damageSpell, collision);
}

void GolemFadeInController::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

}  // namespace game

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
  _rigidbody = GetComponent<platform::RigidBody>();
  Invoke("DestroyObject", timeToDestroySpell);
  Invoke("DisableCollider", delayToDestroyCollider);
}

void StoneController::DisableCollider() {
  // The stone stays where it came to rest instead of dropping through the ground.
  if (auto* body = _rigidbody.get()) body->SetKinematic(true);
  if (auto* c = _meshCollider.get()) c->SetEnabled(false);
}

void StoneController::GiveDamage(const platform::Contact& collision) {
  const platform::Collider* c = _meshCollider.get();
  if (isGiveDamage || !c || !c->enabled() || !HitsLayer(layerDamageObject, collision)) return;
  isGiveDamage = true;
  DamageHero(collision, damageSpell);
}

void StoneController::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

}  // namespace game

#include "game/hazards/StoneController.h"

#include "platform/physics/RigidBody.h"

#include "game/fx/FightEffects.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ClassInfo.h"

namespace game {

void StoneController::Describe(platform::ClassBuilder<StoneController>& c) {
  DescribeSpell(c);
  c.Field("delayToDestroyCollider", &StoneController::delayToDestroyCollider)
      .Operation("DisableCollider", &StoneController::DisableCollider);
}

void StoneController::Initialization() {
  _meshCollider = GetComponent<platform::MeshCollider>();
  _rigidbody = GetComponent<platform::RigidBody>();
  Invoke<&Spell::DestroyObject>(timeToDestroySpell);
  Invoke<&StoneController::DisableCollider>(delayToDestroyCollider);
}

void StoneController::DisableCollider() {
  // The stone stays where it came to rest instead of dropping through the ground.
  if (auto* body = _rigidbody.get()) body->SetKinematic(true);
  SetOwnColliderEnabled(false);
}

void StoneController::GiveDamage(const platform::Contact& collision) {
  const platform::Collider* c = OwnCollider();
  if (isGiveDamage || !c || !c->enabled() || !HitsLayer(collision)) return;
  isGiveDamage = true;
  DamageHero(collision);
}

void StoneController::Land() {
  if (landed_) return;
  landed_ = true;
  if (FightEffects* fx = FightEffects::Of(scene())) fx->Landed(transform().position(), 1.0f);
  PlayImpact();
}

}  // namespace game

#include "game/hazards/StoneController.h"

#include <algorithm>

#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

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
  // By default the collider goes off at 2 s and the stone lies harmless until it is removed at 5
  // s.
  Invoke<&StoneController::DisableCollider>(delayToDestroyCollider);
}

void StoneController::DisableCollider() {
  isGiveDamage = true;  // harmless from now on
  // One that came to rest on the hero's head (or a warrior's) would hang in the air once they
  // moved: it keeps falling until it lies on the ground.
  if (movers_ > 0) {
    toRest_ = true;
    return;
  }
  Rest();
}

void StoneController::Rest() {
  toRest_ = false;
  // The stone stays where it came to rest instead of dropping through the ground.
  if (auto* body = _rigidbody.get()) body->SetKinematic(true);
  SetOwnColliderEnabled(false);
}

void StoneController::Touch(const platform::Contact& c, int change) {
  const platform::SceneObject* other = c.gameObject.get();
  const bool mover = other && other->GetComponent<platform::RigidBody>();
  int& count = mover ? movers_ : ground_;
  count = std::max(0, count + change);
  if (toRest_ && movers_ == 0 && ground_ > 0) Rest();
}

void StoneController::GiveDamage(const platform::Contact& collision) {
  const platform::Collider* c = OwnCollider();
  if (isGiveDamage || !c || !c->enabled() || !HitsLayer(collision)) return;
  isGiveDamage = true;
  DamageHero(collision);
}

void StoneController::Land() {
  // Bounces come here again, but only the first makes dust and sound. The sound plays even in a
  // scene without FightEffects.
  if (landed_) return;
  landed_ = true;
  if (FightEffects* fx = FightEffects::Of(scene())) fx->Landed(transform().position(), 1.0f);
  PlayImpact();
}

}  // namespace game

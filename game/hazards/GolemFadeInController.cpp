/*
 * Sets up the golem's whole life in one go, as three timers that arm its collider, disarm it and
 * destroy the object.
 */
#include "game/hazards/GolemFadeInController.h"

#include "platform/scene/ClassInfo.h"

namespace game {

void GolemFadeInController::Describe(platform::ClassBuilder<GolemFadeInController>& c) {
  DescribeSpell(c);
  c.Field("delayToDestroyCollider", &GolemFadeInController::delayToDestroyCollider)
      .Field("delayFirstDamage", &GolemFadeInController::delayFirstDamage)
      .Operation("InitializationDamage", &GolemFadeInController::InitializationDamage)
      .Operation("DisableCollider", &GolemFadeInController::DisableCollider);
}

void GolemFadeInController::Initialization() {
  // Taken before the timers, which switch this collider through OwnCollider.
  _meshCollider = GetComponent<platform::MeshCollider>();
  Invoke<&Spell::DestroyObject>(timeToDestroySpell);
  Invoke<&GolemFadeInController::DisableCollider>(delayToDestroyCollider);
  // Has to stay below delayToDestroyCollider (1 s against 3 s by default), or the collider would
  // be armed after its disarming.
  Invoke<&GolemFadeInController::InitializationDamage>(delayFirstDamage);
}

}  // namespace game

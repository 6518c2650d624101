// What every spell does when it touches something: the single-bit layer test, then damage to the
// hero found on the other party's object or its nearest ancestor.
#pragma once

#include "game/hero/HeroController.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Contact.h"

namespace game {

inline bool HitsLayer(int layerDamageObject, const platform::Contact& contact) {
  return platform::MaskMatchesLayer(layerDamageObject, contact.layer);
}

inline void DamageHero(const platform::Contact& contact, int damage) {
  platform::SceneObject* other = contact.gameObject.get();
  if (HeroController* hero = other ? other->GetComponentInParent<HeroController>() : nullptr) hero->GetDamage(damage);
}

}  // namespace game

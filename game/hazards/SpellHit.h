// What every spell does when it touches something: the single-bit layer test, then damage to the
// hero found on the other party's object or its nearest ancestor.
#pragma once

#include "game/hero/HeroController.h"
#include "platform/physics/Collider.h"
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

// A single-hit spell (stone, golem, dragon attack): its collider goes off before the damage, so it
// hits at most once.
inline void SingleHit(platform::Collider* collider, int layerDamageObject, int damage, const platform::Contact& contact) {
  if (!HitsLayer(layerDamageObject, contact) || !collider || !collider->enabled()) return;
  collider->SetEnabled(false);
  DamageHero(contact, damage);
}

// A repeating spell (puddle, fire ray): one hit, then the gate stays shut for its delay.
template <class Spell>
void RepeatingHit(Spell& spell, const platform::Contact& contact) {
  if (!HitsLayer(spell.layerDamageObject, contact) || spell.isGiveDamage) return;
  DamageHero(contact, spell.damageSpell);
  spell.isGiveDamage = true;
  spell.StartRoutine(spell.DamageCoroutine());
}

}  // namespace game

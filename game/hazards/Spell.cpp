/*
 * Ends a spell and lands its hit on the hero for the classes derived from it. A single-hit spell
 * hands its contact to HitOnce, which checks the layer and the collider before it calls
 * DamageHero.
 */
#include "game/hazards/Spell.h"

#include "game/hero/HeroController.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneObject.h"

namespace game {

void Spell::DestroyObject() { Destroy(spellObjcet ? *spellObjcet : gameObject()); }

void Spell::SetOwnColliderEnabled(bool enabled) {
  if (platform::Collider* c = OwnCollider()) c->SetEnabled(enabled);
}

void Spell::PlayImpact() const { engine().audio().PlayOneShot(impactSound.get()); }

bool Spell::HitsLayer(const platform::Contact& contact) const {
  return platform::MaskMatchesLayer(layerDamageObject, contact.layer);
}

void Spell::DamageHero(const platform::Contact& contact) const {
  // Comes before the search for the hero, so a contact with no hero above it sounds too.
  PlayImpact();
  platform::SceneObject* other = contact.gameObject.get();
  if (HeroController* hero = other ? other->GetComponentInParent<HeroController>() : nullptr) hero->GetDamage(damageSpell);
}

void Spell::HitOnce(const platform::Contact& contact) {
  platform::Collider* c = OwnCollider();
  // A further contact finds the collider off and stops here.
  if (!HitsLayer(contact) || !c || !c->enabled()) return;
  c->SetEnabled(false);
  DamageHero(contact);
}

}  // namespace game

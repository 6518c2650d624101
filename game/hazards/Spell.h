// What the boss's spells share: whom they hurt (a single-bit layer mask), how hard, how long they
// last and what goes when they end. A spell class adds its own collider and how it arms, disarms
// and hits; Start runs its Initialization.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"

namespace game {

class Spell : public platform::Behaviour {
 public:
  platform::LayerMask layerDamageObject;
  int damageSpell = 0;
  float timeToDestroySpell = 5.0f;
  platform::Ref<platform::SceneObject> spellObjcet;  // what goes at the end; empty: this object
  platform::Ref<platform::AudioClip> impactSound;    // when it lands or hurts the hero

  void Start() override { Initialization(); }

  // Takes the spell's own parts and schedules its timers.
  virtual void Initialization() = 0;
  void DestroyObject();

 protected:
  explicit Spell(float lifetime) : timeToDestroySpell(lifetime) {}

  // The fields and the operation every spell has, under their names.
  template <class T>
  static void DescribeSpell(platform::ClassBuilder<T>& c) {
    c.Field("layerDamageObject", &Spell::layerDamageObject)
        .Field("damageSpell", &Spell::damageSpell)
        .Field("timeToDestroySpell", &Spell::timeToDestroySpell)
        .Field("spellObjcet", &Spell::spellObjcet)
        .Field("impactSound", &Spell::impactSound)
        .Operation("DestroyObject", &Spell::DestroyObject);
  }

  // The spell's own collider, once Initialization has taken it; empty before or when it has none.
  virtual platform::Collider* OwnCollider() const = 0;
  void SetOwnColliderEnabled(bool enabled);
  void PlayImpact() const;

  // The contact is with the layer this spell hurts.
  bool HitsLayer(const platform::Contact& contact) const;
  // Damages the hero found on the other party's object or its nearest ancestor.
  void DamageHero(const platform::Contact& contact) const;
  // A single-hit spell: its collider goes off before the damage, so it hits at most once.
  void HitOnce(const platform::Contact& contact);
};

}  // namespace game

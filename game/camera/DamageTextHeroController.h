// Shows the damage the hero takes as a floating "-N" at the spawner.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class DamageTextHeroController : public platform::Behaviour {
 public:
  platform::TemplateRef damageTextHeroPrefab;
  platform::Vec3 randomOffset{0.0f};  // kept for the scene; hero numbers are not spread
  platform::Ref<platform::SceneObject> damageText;

  static void Describe(platform::ClassBuilder<DamageTextHeroController>& c) {
    c.Field("damageTextHeroPrefab", &DamageTextHeroController::damageTextHeroPrefab)
        .Field("randomOffset", &DamageTextHeroController::randomOffset)
        .Operation("SpawnObject", &DamageTextHeroController::SpawnObject);
  }

  void SpawnObject(int damage);
};

}  // namespace game

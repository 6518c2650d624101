// Shows the damage of each arrow hit on the boss as a floating number, spread sideways; weak-point
// hits in their own colour and larger.
#pragma once

#include "platform/core/Color32.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class DamageTextBossController : public platform::Behaviour {
 public:
  platform::TemplateRef damageTextBossPrefab;
  platform::Vec3 randomOffset{0.0f};  // only x is used: half the sideways spread
  platform::Color32 defaultColor;
  platform::Color32 multiplierColor;
  platform::Ref<platform::SceneObject> damageText;
  // What the numbers have shown in this fight, for the fight's summary.
  int damageShown = 0;
  int markHits = 0;

  static void Describe(platform::ClassBuilder<DamageTextBossController>& c) {
    c.Field("damageTextBossPrefab", &DamageTextBossController::damageTextBossPrefab)
        .Field("randomOffset", &DamageTextBossController::randomOffset)
        .Field("defaultColor", &DamageTextBossController::defaultColor)
        .Field("multiplierColor", &DamageTextBossController::multiplierColor)
        .Operation("ChangeSettingColor", &DamageTextBossController::ChangeSettingColor);
  }

  void SpawnObject(int damage, bool isHitMultiplier);
  void ChangeSettingColor(bool isHitMultiplier);
};

}  // namespace game

// One boss skin: its timings, damage to warriors, progression steps, ragdoll, avatar and state
// machine, its attack counts, the two draw pools of attack numbers, and its palette (the colours
// its spells' shared materials take while it fights).
#pragma once

#include <vector>

#include "game/boss/Progression.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/Forward.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/FieldTraits.h"

namespace game {

struct OtherSkinsBoss {
  int damageToBot = 0;
  int radiusDetect = 0;
  float delayBetweenAttackToPlayer = 0.0f;
  float delayBetweenFirstAttackToPlayer = 0.0f;
  float delayBetweenAttackToBot = 0.0f;
  bool isNeedProgressionSkin = false;
  std::vector<Progression> progressions;
  std::vector<platform::Ref<platform::RigidBody>> ragdoll;
  platform::Ref<platform::SceneObject> avatar;  // the skin's model root, which its clips move
  platform::Ref<platform::AnimatorController> animatorController;
  int allAnimationAttackToBot = 0;
  int allAnimationAttackToPlayer = 0;
  platform::TemplateRef effectFireRayPrefab;
  std::vector<int> randomAttackToBot;
  std::vector<int> randomAttackToPlayer;
  std::vector<platform::MaterialColor> palette;

  static void Describe(platform::RecordBuilder<OtherSkinsBoss>& r) {
    r.Field("damageToBot", &OtherSkinsBoss::damageToBot)
        .Field("radiusDetect", &OtherSkinsBoss::radiusDetect)
        .Field("delayBetweenAttackToPlayer", &OtherSkinsBoss::delayBetweenAttackToPlayer)
        .Field("delayBetweenFirstAttackToPlayer", &OtherSkinsBoss::delayBetweenFirstAttackToPlayer)
        .Field("delayBetweenAttackToBot", &OtherSkinsBoss::delayBetweenAttackToBot)
        .Field("isNeedProgressionSkin", &OtherSkinsBoss::isNeedProgressionSkin)
        .Field("progressions", &OtherSkinsBoss::progressions)
        .Field("ragdoll", &OtherSkinsBoss::ragdoll)
        .Field("avatar", &OtherSkinsBoss::avatar)
        .Field("animatorController", &OtherSkinsBoss::animatorController)
        .Field("allAnimationAttackToBot", &OtherSkinsBoss::allAnimationAttackToBot)
        .Field("allAnimationAttackToPlayer", &OtherSkinsBoss::allAnimationAttackToPlayer)
        .Field("effectFireRayPrefab", &OtherSkinsBoss::effectFireRayPrefab)
        .Field("randomAttackToBot", &OtherSkinsBoss::randomAttackToBot)
        .Field("randomAttackToPlayer", &OtherSkinsBoss::randomAttackToPlayer)
        .Field("palette", &OtherSkinsBoss::palette);
  }
};

}  // namespace game

/*
 * Ties the game's C++ classes to the text names by which the platform's registry knows them. The
 * one function hands each type to Registry::Add together with its name, and keeps no state of its
 * own. The long include list is there because the template is given the classes themselves, so
 * their definitions must be visible here. A class describes its own fields and operations, as
 * BossController does in Describe; this list only makes the class known.
 */
#include "game/GameClasses.h"

#include "game/boss/BossController.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraPivot.h"
#include "game/camera/CameraShake.h"
#include "game/camera/DamageTextBossController.h"
#include "game/camera/DamageTextHeroController.h"
#include "game/camera/DestroyDamageText.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelingHero.h"
#include "game/flow/TutorialController.h"
#include "game/flow/SocialSdkManager.h"
#include "game/flow/SoundVibrationController.h"
#include "game/flow/UIController.h"
#include "game/fx/FightEffects.h"
#include "game/fx/RiseFromGround.h"
#include "game/hazards/AttackDragonController.h"
#include "game/hazards/FireRayController.h"
#include "game/hazards/GolemFadeInController.h"
#include "game/hazards/MarkCollision.h"
#include "game/hazards/MarksController.h"
#include "game/hazards/PuddleDeathController.h"
#include "game/hazards/StoneController.h"
#include "game/hero/ArrowController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "game/hero/TouchDynamicJoystick.h"
#include "game/warriors/BotController.h"
#include "game/warriors/BotMovement.h"
#include "platform/scene/Registry.h"

namespace game {

// Must run before anything looks up one of these classes by name. Each string repeats the C++
// class name exactly, but the compiler does not tie the two together: renaming a class leaves its
// string as it was, and changing a string breaks the scenes that use it. A new class needs both
// its header above and a line here.
void RegisterGameClasses(platform::Registry& registry) {
  registry.Add<UIController>("UIController");
  registry.Add<LevelController>("LevelController");
  registry.Add<LevelingHero>("LevelingHero");
  registry.Add<TutorialController>("TutorialController");
  registry.Add<SoundVibrationController>("SoundVibrationController");
  registry.Add<AnalyticsManager>("AnalyticsManager");
  registry.Add<SocialSdkManager>("SocialSdkManager");
  registry.Add<HeroController>("HeroController");
  registry.Add<HeroMovement>("HeroMovement");
  registry.Add<ArrowController>("ArrowController");
  // The spelling is part of the registered name, so scene data has to use it letter for letter.
  registry.Add<DynamicJoysctick>("DynamicJoysctick");
  registry.Add<TouchDynamicJoystick>("TouchDynamicJoystick");
  registry.Add<BossController>("BossController");
  registry.Add<CameraPivot>("CameraPivot");
  registry.Add<StoneController>("StoneController");
  registry.Add<PuddleDeathController>("PuddleDeathController");
  registry.Add<FireRayController>("FireRayController");
  registry.Add<GolemFadeInController>("GolemFadeInController");
  registry.Add<AttackDragonController>("AttackDragonController");
  registry.Add<MarksController>("MarksController");
  registry.Add<MarkCollision>("MarkCollision");
  registry.Add<BotController>("BotController");
  registry.Add<BotMovement>("BotMovement");
  registry.Add<CameraController>("CameraController");
  registry.Add<FightEffects>("FightEffects");
  registry.Add<RiseFromGround>("RiseFromGround");
  registry.Add<CameraShake>("CameraShake");
  registry.Add<DamageTextBossController>("DamageTextBossController");
  registry.Add<DamageTextHeroController>("DamageTextHeroController");
  registry.Add<DestroyDamageText>("DestroyDamageText");
}

}  // namespace game

// The boss: set-up from the saved skin, tier and health; its skins and progression; its health
// bar, which drains in steps after every hit; and its death, which wins the fight.
#pragma once

#include <string>
#include <vector>

#include "game/AnimatorParameterId.h"
#include "game/boss/OtherSkinsBoss.h"
#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"

namespace game {

class CameraController;
class HeroController;
class HeroMovement;
class MarksController;
class UIController;

class BossController : public platform::Behaviour {
 public:
  // Configuration.
  float speedRotation = 0.0f;
  float minimumAngleToAttackPlayer = 0.0f;
  std::vector<OtherSkinsBoss> otherSkinsBoss;
  platform::LayerMask layerMaskBot;
  std::vector<platform::Ref<platform::SceneObject>> skins;
  std::vector<platform::Ref<platform::Collider>> bot;  // the warrior list, one slot per warrior
  platform::Ref<platform::Slider> healthPointSlider;
  platform::Ref<platform::Canvas> canvas;
  platform::TemplateRef effectGolemFadeIn;
  platform::Ref<platform::SceneObject> positionEffectGolemFadeIn;
  platform::TemplateRef effectStonePrefab;
  int countStone = 0;
  platform::TemplateRef effectsPuddlePrefab;
  int countPuddle = 0;
  platform::TemplateRef effectDragonPrefab;
  platform::Ref<platform::SceneObject> spellsPlacement;
  float speedFly = 0.0f;
  platform::Ref<platform::AudioClip> hurtSound;
  platform::Ref<platform::AudioClip> deathSound;
  platform::Ref<platform::AudioClip> flySound;  // the dragon taking off

  // State.
  int skin = 0;
  float angleToTarget = 0.0f;
  int healthPointBoss = 0;
  platform::Ref<HeroController> _heroController;
  platform::Ref<HeroMovement> _heroMovement;
  platform::Ref<platform::CapsuleCollider> _capsuleCollider;
  platform::Ref<platform::Animator> _animator;
  platform::Ref<UIController> _uIController;
  platform::Ref<MarksController> _marksController;
  platform::Ref<CameraController> _cameraController;
  bool isCanToAttackPlayer = false;
  bool isFirstAttack = true;
  bool isDead = false;

  static void Describe(platform::ClassBuilder<BossController>& c);
  // otherSkinsBoss has a record for every model in skins, and at least one.
  std::string Validate(const platform::Registry& registry) const override;

  void Start() override;
  void Update() override { SetRotationCanvas(); }
  void LateUpdate() override { KeepRequests(); }
  void OnCollisionEnter(const platform::Contact& c) override { ActionOnCollisition(c); }

  void InitializationSave();
  void Initialization();
  void InitializationSlider();
  void InitializationAnimation();
  void ResetAnimationAttackBot();
  void ResetAnimationAttackPlayer();
  void InitializationSkin();
  void InitializationBots();
  void SetRotationCanvas();
  void RagdollOff();
  void RagdollOn();

  // A warrior at the head of the list died: it leaves the list.
  void DeathBot();

  // Takes damage unless the hero or the boss is dead; the bar drains after it.
  void GetDamage(int damage);
  platform::Routine DecreaseSliderCoroutine();

  // The fight against the hero.
  void ActionOnCollisition(const platform::Contact& collision);
  void StartFirstAttackPlayer();
  void SwitchActionBoss(int numberOfACtion);
  void SwichAnimationAttackPlayer();
  platform::Routine RotationCoroutine();
  void SetRotation();
  void SelectRandomAttackPlayer();
  void StartDelay();
  platform::Routine AttackDelayCoroutine();
  void ThrowOneStoneToPlayer();
  void ThrowManyStoneToPlayer();
  void SpawnPuddleOfDeath();
  void CastFireRay();
  void SpawnGolemFadeIn();
  void RandomSpawnSpell(int count, platform::SceneObject* effectSpawn);

  // The dragon flight: the body (the first child) flies to a dragon attack and back.
  void StartFlyDragon();
  void AttackDragon();
  platform::Routine FlyToTargetCoroutine(platform::Ref<platform::SceneObject> target);
  platform::Routine FlyBackCoroutine();
  void EndFlyDragon();

  // The fight against the warriors.
  void DetectBots();
  platform::Routine SwitchAnimationAttackBotCoroutine();
  void GiveDamageToBot();
  void StartAttackBot();
  void EndAttackBot();

  // The active skin's record: the loader has checked that there is one for every skin.
  OtherSkinsBoss& Record() { return otherSkinsBoss[static_cast<size_t>(skin)]; }
  // The model the boss wears in this fight (its animations move it), or nullptr.
  platform::SceneObject* WornSkin() const {
    return skin >= 0 && skin < static_cast<int>(skins.size()) ? skins[static_cast<size_t>(skin)].get() : nullptr;
  }

 private:
  void Death();
  // An attack requested of the state machine that the other attack loop cleared before the
  // machine took it up is asked for again, so that neither loop stalls for the rest of the fight.
  void KeepRequests();
  struct Request {
    AnimatorParameterId parameter;  // the attack's number in the state machine
    const char* statePrefix;        // the machine's states for this request are named prefix + number
    int value = -1;                 // what was asked for and not yet taken up; -1 when none
  };
  Request heroRequest_{AnimatorParameterId("RandomAttackPlayer"), "HeroAttack"};
  Request botRequest_{AnimatorParameterId("RandomAttack"), "BotAttack"};
  AnimatorParameterId isDeadParameter_{"isDead"};
  void Keep(Request& request);
  bool turning_ = false;
};

}  // namespace game

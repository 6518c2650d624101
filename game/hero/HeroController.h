// The hero's combat side: its health and health bar, attacks started by touching the upper half
// of the screen, the arrow released from the attack animation, the dodge flag, damage from the
// boss's spells, death (the loss) and the victory pose. Every change of the hero's pose goes
// through SwitchAnimation.
#pragma once

#include <string>
#include <vector>

#include "game/AnimatorParameterId.h"
#include "platform/engine/Forward.h"
#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"

namespace game {

class DamageTextHeroController;
class HeroMovement;
class TutorialController;
class UIController;

class HeroController : public platform::Behaviour {
 public:
  int healthPointHero = 0;  // in the scene: the full health at first start; then the current one
  float attackDelay = 0.5f;
  platform::Ref<platform::Canvas> canvas;
  platform::Ref<DamageTextHeroController> _damageTextHeroController;
  platform::Ref<platform::Slider> healthPointSlider;
  platform::LayerMask layerMaskToDodge;
  platform::Ref<platform::SceneObject> spawnArrow;
  platform::TemplateRef arrowPrefab;
  float speedArrow = 30.0f;
  int multiplierDirection = 30;
  std::vector<platform::Ref<platform::RigidBody>> ragdoll;
  platform::Ref<TutorialController> _tutorialController;
  platform::Ref<platform::AudioClip> hurtSound;
  platform::Ref<platform::AudioClip> downSound;

  bool isAttack = false;
  bool isDead = false;
  bool dodgeleft = false;
  bool dodgeRight = false;
  bool isDodge = false;
  bool isCanToAttack = true;
  bool isFirstDamage = true;
  platform::Vec3 mousePosition{0.0f};

  platform::Ref<UIController> _uiController;
  platform::Ref<platform::CapsuleCollider> _capsuleCollider;
  platform::Ref<platform::NavAgent> _navMeshAgent;
  platform::Ref<platform::Animator> _animator;
  platform::Ref<HeroMovement> _heroMovement;
  platform::Ref<platform::AudioSource> _audioSource;

  static void Describe(platform::ClassBuilder<HeroController>& c);

  void Start() override;
  void Update() override {
    DropUnplayedAttack();
    Attack();
  }
  void OnCollisionEnter(const platform::Contact& c) override { ActionOnColisionEnter(c); }
  void OnCollisionStay(const platform::Contact& c) override { ActionOnColisionStay(c); }
  void OnCollisionExit(const platform::Contact& c) override { ActionOnCollisionExit(c); }

  void GetDamage(int damage);
  void IncreaseHp(int increase);
  void Win();
  // Sets the six pose parameters for one named pose; other names change nothing.
  void SwitchAnimation(const std::string& nameAnimation);
  void StartAttack();
  void EndAttack();
  void DodgeLeft() { dodgeleft = true; }
  void DodgeEndLeft() { dodgeleft = false; }
  void DodgeRight() { dodgeRight = true; }
  void DodgeEndRight() { dodgeRight = false; }

  // Where a shot through the ray goes: the first collider an arrow of that layer can hit, else
  // multiplierDirection metres down the ray.
  platform::Vec3 AimPoint(const platform::Ray& ray, int arrowLayer) const;

  void InitializationSave();
  void Initialization();
  void InitializationSlider();
  void Attack();
  platform::Routine AttackDelayCoroutine();
  platform::Routine DecreaseSliderCoroutine();
  void Death();
  void RagdollOn();
  void RagdollOff();
  void ActionOnColisionEnter(const platform::Contact& collision);
  void ActionOnColisionStay(const platform::Contact& collision);
  void ActionOnCollisionExit(const platform::Contact& collision);

 private:
  void DropUnplayedAttack();
  // The columns of SwitchAnimation's pose table.
  AnimatorParameterId poseParameters_[6] = {AnimatorParameterId("isRun"),       AnimatorParameterId("isRunLeft"),
                                            AnimatorParameterId("isRunRight"),  AnimatorParameterId("isAttack"),
                                            AnimatorParameterId("isDodgeLeft"), AnimatorParameterId("isDodgeRight")};
};

}  // namespace game

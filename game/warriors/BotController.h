// A warrior's combat side: its health, its attack rhythm (one blow per attack animation, then a
// rest), the boss suspending and resuming its attacks, its death as a ragdoll pushed away from the
// boss, and standing down at a win.
#pragma once

#include <string>
#include <vector>

#include "game/AnimatorParameterId.h"
#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace platform

namespace game {

class BossController;

class BotController : public platform::Behaviour {
 public:
  int healtPoint = 100;
  int damage = 10;
  float attackDelay = 1.0f;
  platform::Ref<platform::Material> materialDead;
  platform::Ref<platform::SkinnedMeshRenderer> _skinnedMeshRenderer;
  int impulsePower = 100;
  std::vector<platform::Ref<platform::RigidBody>> ragdoll;
  platform::Ref<platform::AudioClip> strikeSound;
  platform::Ref<platform::AudioClip> downSound;

  platform::Ref<platform::Animator> _animator;
  platform::Ref<platform::NavAgent> _navMeshAgent;
  platform::Ref<BossController> _bossController;
  platform::Ref<platform::CapsuleCollider> _capsuleCollider;
  bool isDead = false;
  bool isAttack = false;  // the boss has suspended this warrior's attacks

  static void Describe(platform::ClassBuilder<BotController>& c);

  void Awake() override { Initialization(); }

  void Initialization();
  void RagdollOff();
  void RagdollOn(platform::Vec3 impulse);
  void GetDamage(int damageTaken);
  void Death();
  // "Run", "Idle" or "Attack"; anything else changes nothing.
  void SwitchAnimation(const std::string& nameAnimation);
  void StartAttack();
  void EndAttack();
  void StartAttackAnimation();
  void EndAttackAnimation();
  platform::Routine AttackDelayCoroutine();
  // A living warrior goes idle and stays so, standing where it is; a dead one is left as it lies.
  void Win();

 private:
  // The columns of SwitchAnimation's pose table.
  AnimatorParameterId poseParameters_[2] = {AnimatorParameterId("isRun"), AnimatorParameterId("isAttack")};
};

}  // namespace game

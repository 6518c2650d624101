/*
 * Runs a warrior's fight through a cycle of poses and timed rests. The Attack pose leads to
 * StartAttack, which deals the damage, and EndAttack, which goes idle and starts the routine that
 * asks for Attack again after attackDelay. The boss breaks the cycle with EndAttackAnimation and
 * restarts it with StartAttackAnimation; isAttack is true while attacks are suspended. Death and
 * Win end the cycle by stopping the pending routines.
 */
#include "game/warriors/BotController.h"

#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"

#include "game/Ragdoll.h"
#include "game/boss/BossController.h"
#include "game/fx/FightEffects.h"
#include "platform/audio/Audio.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/SceneHost.h"

namespace game {

void BotController::Describe(platform::ClassBuilder<BotController>& c) {
  c.Field("healtPoint", &BotController::healtPoint)
      .Field("damage", &BotController::damage)
      .Field("attackDelay", &BotController::attackDelay)
      .Field("materialDead", &BotController::materialDead)
      .Field("_skinnedMeshRenderer", &BotController::_skinnedMeshRenderer)
      .Field("impulsePower", &BotController::impulsePower)
      .Field("ragdoll", &BotController::ragdoll)
      .Field("strikeSound", &BotController::strikeSound)
      .Field("downSound", &BotController::downSound)
      .Operation("SwitchAnimation", &BotController::SwitchAnimation)
      .Operation("StartAttack", &BotController::StartAttack)
      .Operation("EndAttack", &BotController::EndAttack)
      .Operation("StartAttackAnimation", &BotController::StartAttackAnimation)
      .Operation("EndAttackAnimation", &BotController::EndAttackAnimation)
      .Operation("GetDamage", &BotController::GetDamage)
      .Operation("Win", &BotController::Win);
}

void BotController::Initialization() {
  RagdollOff();
  _animator = GetComponent<platform::Animator>();
  _navMeshAgent = GetComponent<platform::NavAgent>();
  _capsuleCollider = GetComponent<platform::CapsuleCollider>();
  _bossController = FindObjectOfType<BossController>();
}

void BotController::RagdollOff() { HoldRagdoll(ragdoll); }

void BotController::RagdollOn(platform::Vec3 impulse) { ReleaseRagdoll(ragdoll, impulse * static_cast<float>(impulsePower)); }

void BotController::SwitchAnimation(const std::string& nameAnimation) {
  platform::Animator* a = _animator.get();
  if (!a) return;
  // Each pose: isRun, isAttack; -1 leaves it.
  struct Pose {
    const char* name;
    int values[2];
  };
  // Idle clears both parameters, while Run and Attack each set just their own. A warrior that goes
  // from Run to Attack therefore has both set until the next Idle.
  static constexpr Pose kPoses[] = {{"Run", {1, -1}}, {"Idle", {0, 0}}, {"Attack", {-1, 1}}};
  for (const Pose& pose : kPoses) {
    if (nameAnimation != pose.name) continue;
    SetPose(*a, poseParameters_, pose.values);
    return;
  }
}

void BotController::StartAttack() {
  engine().audio().PlayOneShot(strikeSound.get());
  if (BossController* boss = _bossController.get()) boss->GetDamage(damage);
}

void BotController::EndAttack() {
  SwitchAnimation("Idle");
  StartRoutine(AttackDelayCoroutine());
}

platform::Routine BotController::AttackDelayCoroutine() {
  co_await platform::Wait(attackDelay);
  // The flags are read after the wait, because the warrior may have died or been suspended while
  // resting.
  if (!isDead && !isAttack) SwitchAnimation("Attack");
}

void BotController::EndAttackAnimation() {
  isAttack = true;
  // Drops a rest already under way, which would otherwise outlast a short suspension and ask for
  // Attack at its old time.
  StopAllRoutines();
  SwitchAnimation("Idle");
}

// The flag must be cleared before the routine's wait ends, or its check would refuse the attack.
// The pose is asked for at once and again after attackDelay, provided the warrior is then neither
// dead nor suspended.
void BotController::StartAttackAnimation() {
  isAttack = false;
  SwitchAnimation("Attack");
  StartRoutine(AttackDelayCoroutine());
}

void BotController::GetDamage(int damageTaken) {
  healtPoint -= damageTaken;
  // Reaching exactly zero is death: with 10 points left, a blow of 10 kills.
  if (healtPoint <= 0) Death();
}

void BotController::Death() {
  BossController* boss = _bossController.get();
  // A unit vector, so the push depends on impulsePower and not on the distance. With the boss 5 m
  // away along +z and a power of 100, the impulse is (0, 0, -100); without a boss it is zero and
  // the body just drops.
  const platform::Vec3 toBoss =
      boss ? platform::Normalize(boss->transform().position() - transform().position()) : platform::Vec3(0.0f);
  RagdollOn(-toBoss);
  engine().audio().PlayOneShot(downSound.get());
  if (boss) boss->DeathBot();
  if (FightEffects* fx = FightEffects::Of(scene())) fx->WarriorDown(transform().position());
  StopAllRoutines();
  if (platform::SkinnedMeshRenderer* body = _skinnedMeshRenderer.get()) body->material = materialDead;
  // The parts that drive a living warrior go. An animator left in place would keep writing its
  // clip's poses over the falling ragdoll, and the agent would keep steering the object.
  if (auto* c = _capsuleCollider.get()) scene().Destroy(*c);
  if (auto* agent = _navMeshAgent.get()) scene().Destroy(*agent);
  if (auto* a = _animator.get()) scene().Destroy(*a);
  SetEnabled(false);
  isDead = true;
}

void BotController::Win() {
  // Health decides here: a dead warrior has already lost its animator and agent, and its ragdoll
  // is left alone.
  if (healtPoint <= 0) return;
  // Standing down for good: a blow still pending from before the win does not land after it, and
  // a warrior still on its way stops where it is instead of creeping on in its idle pose.
  StopAllRoutines();
  SwitchAnimation("Idle");
  if (platform::NavAgent* agent = _navMeshAgent.get()) agent->SetStopped(true);
}

}  // namespace game

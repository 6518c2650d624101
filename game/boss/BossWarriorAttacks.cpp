// The boss against the warriors: the list of those that reached it, its strikes, and their attack animations.
#include "game/boss/BossController.h"

#include "game/Ragdoll.h"
#include "game/camera/CameraController.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/UIController.h"
#include "game/hazards/AttackDragonController.h"
#include "game/hazards/MarksController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "game/warriors/BotController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"

#include <cmath>
#include <limits>

namespace game {

// ---------------------------------------------------------------- against the warriors

void BossController::DetectBots() {
  auto* physics = platform::PhysicsWorld::Of(scene());
  if (!physics) return;
  // Only as many slots as there are finds get overwritten: with 5 slots and 2 finds, slots 2 to 4
  // keep what they held.
  const std::vector<platform::Collider*> found =
      physics->OverlapSphere(transform().position(), static_cast<float>(Record().radiusDetect), layerMaskBot);
  // Colliders beyond the list's last slot have nowhere to go.
  for (size_t i = 0; i < found.size() && i < bot.size(); ++i) bot[i] = found[i];
}

platform::Routine BossController::SwitchAnimationAttackBotCoroutine() {
  // Clears both attack numbers before the wait. A hero attack still pending is put back by
  // KeepRequests().
  SwitchActionBoss(3);
  co_await platform::Wait(Record().delayBetweenAttackToBot);
  // Checked after the wait, because the last warrior may have left the list meanwhile; the routine
  // then ends without a request.
  if (bot.empty()) co_return;
  std::vector<int>& pool = Record().randomAttackToBot;
  if (!pool.empty()) {
    const int index = Rng().Range(0, static_cast<int>(pool.size()));
    if (platform::Animator* a = _animator.get()) botRequest_.parameter.SetInteger(*a, pool[static_cast<size_t>(index)]);
    // Remembered as well as set, so that KeepRequests() can repeat it if a turn towards the hero
    // clears the number.
    botRequest_.value = pool[static_cast<size_t>(index)];
    pool.erase(pool.begin() + index);
  }
  if (pool.empty()) ResetAnimationAttackBot();
}

void BossController::GiveDamageToBot() {
  if (bot.empty()) return;
  // Only the warrior at the head is struck; DeathBot() moves the next one up. An empty slot at the
  // head takes the blow without effect.
  platform::Collider* head = bot.front().get();
  BotController* warrior = head ? head->gameObject().GetComponent<BotController>() : nullptr;
  if (warrior) warrior->GetDamage(Record().damageToBot);
}

void BossController::StartAttackBot() {
  // The loop runs over a copy, since a warrior's reaction could reach DeathBot(), and erasing from
  // the list would invalidate the iteration.
  const auto slots = bot;
  for (const auto& slot : slots) {
    platform::Collider* c = slot.get();
    if (BotController* warrior = c ? c->gameObject().GetComponent<BotController>() : nullptr) warrior->StartAttackAnimation();
  }
}

void BossController::EndAttackBot() {
  // A copy for the same reason as in StartAttackBot(); empty slots and colliders without a warrior
  // are passed over.
  const auto slots = bot;
  for (const auto& slot : slots) {
    platform::Collider* c = slot.get();
    if (BotController* warrior = c ? c->gameObject().GetComponent<BotController>() : nullptr) warrior->EndAttackAnimation();
  }
}

}  // namespace game

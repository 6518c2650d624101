/*
 * Sends a warrior to a point beside the boss and locks it there to fight. Initialization picks the
 * point, SetTarget starts the run, and contact with the boss near the goal stops the agent and
 * switches BotController to Attack. Contacts with the hero release the body's constraints and
 * freeze them again afterwards.
 */
#include "game/warriors/BotMovement.h"

#include <cmath>

#include "game/boss/BossController.h"
#include "game/warriors/BotController.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Layers.h"
#include "platform/scene/ClassInfo.h"

namespace game {

using platform::RigidBody;

void BotMovement::Describe(platform::ClassBuilder<BotMovement>& c) {
  c.Field("layerMaskBoss", &BotMovement::layerMaskBoss)
      .Field("layerMaskHero", &BotMovement::layerMaskHero)
      .Operation("SetTarget", &BotMovement::SetTarget);
}

void BotMovement::Initialization() {
  _navMeshAgent = GetComponent<platform::NavAgent>();
  _botController = GetComponent<BotController>();
  _rigidbody = GetComponent<RigidBody>();
  _bossController = FindObjectOfType<BossController>();
  // Has to follow the search for the boss, whose position is the centre of the circle.
  SetRandomPosition();
}

// The angle is random but the radius is fixed: angle 0 gives (0, 0, 3) and a quarter turn gives
// (3, 0, 0).
platform::Vec3 BotMovement::GetRandomPositionInTarget() {
  const float a = Rng().Range(0.0f, platform::kTwoPi);
  return platform::Vec3(3.0f * std::sin(a), 0.0f, 3.0f * std::cos(a));
}

void BotMovement::SetRandomPosition() {
  const platform::Vec3 offset = GetRandomPositionInTarget();
  const platform::Vec3 boss = _bossController ? _bossController->transform().position() : platform::Vec3(0.0f);
  randomPositionInTarget = platform::Vec3(boss.x + offset.x, boss.y, boss.z + offset.z);
}

// The goal is a fixed point at the boss's height; SetTarget uses it as stored, even if the boss
// has moved since. Without a boss the circle lies around the world origin.
void BotMovement::SetTarget() {
  if (BotController* bot = _botController.get()) bot->SwitchAnimation("Run");
  if (platform::NavAgent* agent = _navMeshAgent.get()) agent->SetDestination(randomPositionInTarget);
}

void BotMovement::ActionOnCollisionEnter(const platform::Contact& collision) {
  if (!platform::MaskMatchesLayer(layerMaskHero, collision.layer)) return;
  if (RigidBody* body = _rigidbody.get()) body->SetConstraints(RigidBody::Constraints::None);
}

void BotMovement::ActionOnCollisionStay(const platform::Contact& collision) {
  if (!platform::MaskMatchesLayer(layerMaskBoss, collision.layer)) return;
  platform::NavAgent* agent = _navMeshAgent.get();
  // Brushing the boss on the way past, 1 m or more from the goal, does not end the run. Contact
  // repeats while the two touch, and the isStopped test lets the lines below act on the first
  // qualifying one alone.
  if (!agent || agent->remainingDistance() >= 1.0f || agent->isStopped()) return;
  if (RigidBody* body = _rigidbody.get()) body->SetConstraints(RigidBody::Constraints::FreezeAll);
  if (BotController* bot = _botController.get()) bot->SwitchAnimation("Attack");
  agent->SetStopped(true);
}

void BotMovement::ActionOnCollisionExit(const platform::Contact& collision) {
  if (!platform::MaskMatchesLayer(layerMaskHero, collision.layer)) return;
  if (RigidBody* body = _rigidbody.get()) body->SetConstraints(RigidBody::Constraints::FreezeAll);
}

}  // namespace game

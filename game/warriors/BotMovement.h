// A warrior's movement: it picks a goal on a 3 m circle around the boss when it is created, runs
// there on the navigation mesh when the fight starts, and stops to attack once it touches the
// boss close to its goal. The hero can shove it while the two touch.
#pragma once

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"

namespace game {

class BossController;
class BotController;

class BotMovement : public platform::Behaviour {
 public:
  platform::LayerMask layerMaskBoss;
  platform::LayerMask layerMaskHero;
  platform::Ref<platform::NavAgent> _navMeshAgent;
  platform::Ref<BossController> _bossController;
  platform::Ref<BotController> _botController;
  platform::Ref<platform::RigidBody> _rigidbody;
  platform::Vec3 randomPositionInTarget{0.0f};

  static void Describe(platform::ClassBuilder<BotMovement>& c);

  void Start() override { Initialization(); }
  void OnCollisionEnter(const platform::Contact& c) override { ActionOnCollisionEnter(c); }
  void OnCollisionStay(const platform::Contact& c) override { ActionOnCollisionStay(c); }
  void OnCollisionExit(const platform::Contact& c) override { ActionOnCollisionExit(c); }

  void Initialization();
  platform::Vec3 GetRandomPositionInTarget();
  void SetRandomPosition();
  void SetTarget();
  void ActionOnCollisionEnter(const platform::Contact& collision);
  void ActionOnCollisionStay(const platform::Contact& collision);
  void ActionOnCollisionExit(const platform::Contact& collision);
};

}  // namespace game

// A warrior's combat side. So far: its health, its three poses, and standing down at a win.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class BotController : public platform::Behaviour {
 public:
  int healtPoint = 100;
  bool isDead = false;
  platform::Ref<platform::Animator> _animator;

  static void Describe(platform::ClassBuilder<BotController>& c);

  void Awake() override { Initialization(); }
  void Initialization();

  // "Run", "Idle" or "Attack"; anything else changes nothing.
  void SwitchAnimation(std::string nameAnimation);
  // A living warrior goes idle; a dead one is left as it lies.
  void Win();
};

}  // namespace game

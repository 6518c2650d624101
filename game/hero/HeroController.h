// The hero's combat side. So far: its poses (every change of the hero's animation goes through
// SwitchAnimation), the victory at a win, and the flags the boss reads.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Canvas.h"

namespace game {

class HeroMovement;

class HeroController : public platform::Behaviour {
 public:
  int healthPointHero = 0;
  platform::Ref<platform::Canvas> canvas;
  bool isDead = false;

  platform::Ref<platform::Animator> _animator;
  platform::Ref<HeroMovement> _heroMovement;

  static void Describe(platform::ClassBuilder<HeroController>& c);

  void Start() override { Initialization(); }
  void Initialization();

  // Sets the six pose parameters for one named pose; other names change nothing.
  void SwitchAnimation(std::string nameAnimation);
  // The victory pose: idle, health bar hidden, controls off.
  void Win();
};

}  // namespace game

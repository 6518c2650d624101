// The hero's movement from the joystick. So far only what the fight flow and the boss use: the
// behaviour exists so it can be switched off at a win or a death, and it tells whether the hero
// has finished its run-up to the boss.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class HeroMovement : public platform::Behaviour {
 public:
  bool isCloseToBoss = false;

  static void Describe(platform::ClassBuilder<HeroMovement>&) {}
};

}  // namespace game

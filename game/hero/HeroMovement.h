// The hero's movement from the joystick. So far: the joystick's value arrives here every frame,
// the behaviour can be switched off at a win or a death, and it tells whether the hero has
// finished its run-up to the boss.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace game {

class HeroMovement : public platform::Behaviour {
 public:
  platform::Vec2 moveVector{0.0f};  // the latest joystick value
  bool isCloseToBoss = false;

  static void Describe(platform::ClassBuilder<HeroMovement>& c) {
    c.Operation("GetMovementVector", &HeroMovement::GetMovementVector);
  }
  void GetMovementVector(platform::Vec2 newMoveVector) { moveVector = newMoveVector; }
};

}  // namespace game

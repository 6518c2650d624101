#include "game/warriors/BotController.h"

namespace game {

void BotController::Describe(platform::ClassBuilder<BotController>& c) {
  c.Field("healtPoint", &BotController::healtPoint)
      .Operation("SwitchAnimation", &BotController::SwitchAnimation)
      .Operation("Win", &BotController::Win);
}

void BotController::Initialization() { _animator = GetComponent<platform::Animator>(); }

void BotController::SwitchAnimation(std::string nameAnimation) {
  platform::Animator* a = _animator.get();
  if (!a) return;
  if (nameAnimation == "Run") {
    a->SetBool("isRun", true);
  } else if (nameAnimation == "Idle") {
    a->SetBool("isRun", false);
    a->SetBool("isAttack", false);
  } else if (nameAnimation == "Attack") {
    a->SetBool("isAttack", true);
  }
}

void BotController::Win() {
  if (healtPoint > 0) SwitchAnimation("Idle");
}

}  // namespace game

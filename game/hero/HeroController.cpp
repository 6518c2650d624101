#include "game/hero/HeroController.h"

#include "game/hero/HeroMovement.h"

namespace game {

void HeroController::Describe(platform::ClassBuilder<HeroController>& c) {
  c.Field("healthPointHero", &HeroController::healthPointHero)
      .Field("canvas", &HeroController::canvas)
      .Operation("SwitchAnimation", &HeroController::SwitchAnimation)
      .Operation("Win", &HeroController::Win);
}

void HeroController::Initialization() {
  _animator = GetComponent<platform::Animator>();
  _heroMovement = FindObjectOfType<HeroMovement>();
}

void HeroController::SwitchAnimation(std::string nameAnimation) {
  platform::Animator* a = _animator.get();
  if (!a) return;
  // Each pose: isRun, isRunLeft, isRunRight, isAttack, isDodgeLeft, isDodgeRight; -1 leaves it.
  struct Pose {
    const char* name;
    int values[6];
  };
  static constexpr Pose kPoses[] = {
      {"Idle", {0, 0, 0, 0, 0, 0}},      {"Run", {1, -1, -1, -1, -1, -1}}, {"RunLeft", {0, 1, 0, 0, 0, 0}},
      {"RunRight", {0, 0, 1, 0, 0, 0}},  {"Attack", {-1, -1, -1, 1, -1, -1}},
      {"DodgeLeft", {0, 1, 0, -1, 1, 0}}, {"DodgeRight", {0, 0, 1, -1, 0, 1}},
  };
  static constexpr const char* kParameters[6] = {"isRun", "isRunLeft", "isRunRight", "isAttack", "isDodgeLeft", "isDodgeRight"};
  for (const Pose& pose : kPoses) {
    if (nameAnimation != pose.name) continue;
    for (int i = 0; i < 6; ++i) {
      if (pose.values[i] >= 0) a->SetBool(kParameters[i], pose.values[i] == 1);
    }
    return;
  }
}

void HeroController::Win() {
  SwitchAnimation("Idle");
  if (platform::Canvas* c = canvas.get()) c->gameObject().SetActive(false);
  SetEnabled(false);
  if (HeroMovement* m = _heroMovement.get()) m->SetEnabled(false);
}

}  // namespace game

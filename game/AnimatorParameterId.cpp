/*
 * Sets and reads one animator parameter by an id cached for the controller last seen.
 */
#include "game/AnimatorParameterId.h"

#include "platform/animation/Animator.h"

namespace game {

void AnimatorParameterId::SetInteger(platform::Animator& animator, int value) {
  const int id = Id(animator);
  if (id < 0) {
    animator.SetInteger(name_, value);
  } else {
    animator.SetInteger(id, value);
  }
}

int AnimatorParameterId::GetInteger(const platform::Animator& animator) { return animator.GetInteger(Id(animator)); }

int AnimatorParameterId::Id(const platform::Animator& animator) {
  const platform::AnimatorController* controller = animator.controller.get();
  if (controller != resolvedFor_) {
    // The controller is remembered even when the lookup fails, so a missing name is not searched
    // for again on each call.
    resolvedFor_ = controller;
    id_ = animator.ParameterId(name_);
  }
  return id_;
}

}  // namespace game

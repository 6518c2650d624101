// One of a state machine's parameters, named once and set by id: the id is looked up again only
// when the animator's controller changes. A name the controller lacks goes through the animator's
// call by name, which reports it.
#pragma once

#include <cstddef>

namespace platform {
class Animator;
class AnimatorController;
}  // namespace platform

namespace game {

class AnimatorParameterId {
 public:
  explicit AnimatorParameterId(const char* name) : name_(name) {}

  void SetBool(platform::Animator& animator, bool value) { SetInteger(animator, value ? 1 : 0); }
  void SetInteger(platform::Animator& animator, int value);
  int GetInteger(const platform::Animator& animator);

 private:
  int Id(const platform::Animator& animator);

  const char* name_;
  const platform::AnimatorController* resolvedFor_ = nullptr;
  int id_ = -1;
};

// Puts the animator in a pose, one value per parameter: 1 true, 0 false, -1 left as it is.
template <std::size_t N>
void SetPose(platform::Animator& animator, AnimatorParameterId (&parameters)[N], const int (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] >= 0) parameters[i].SetBool(animator, values[i] == 1);
  }
}

}  // namespace game

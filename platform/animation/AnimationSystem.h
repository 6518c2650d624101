// Advances every enabled animator once per frame by the game frame time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/scene/SceneSystem.h"

namespace platform {

class Animator;

class AnimationSystem : public SceneSystem {
 public:
  void Add(Animator* animator) { animators_.push_back(animator); }
  void Remove(Animator* animator) {
    std::erase(animators_, animator);
    ++removals_;
  }
  void Animate(float dt) override;

 private:
  std::vector<Animator*> animators_;
  std::vector<Animator*> pass_;
  // How many animators ever left: while it stays the same through a pass, every animator in the
  // pass's copy of the list is still here.
  uint64_t removals_ = 0;
};

}  // namespace platform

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
  uint64_t removals_ = 0;  // animators that left, ever: while it stays, a pass's list holds
};

}  // namespace platform

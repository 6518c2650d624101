// A tutorial hint's pointing hand bobs towards what it points at, in real time: the tutorial
// stops game time while it waits.
#pragma once

#include <cmath>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/UIRect.h"

namespace game {

class HintBob : public platform::Behaviour {
 public:
  platform::Vec2 direction{0.0f, -1.0f};  // towards the target
  float distance = 10.0f;                 // canvas units at the far end
  float period = 0.9f;                    // seconds for one bob

  static void Describe(platform::ClassBuilder<HintBob>& c) {
    c.Field("direction", &HintBob::direction).Field("distance", &HintBob::distance).Field("period", &HintBob::period);
  }

  void Start() override {
    if (const platform::UIRect* rect = GetComponent<platform::UIRect>()) rest_ = rect->anchoredPosition;
  }
  void Update() override {
    platform::UIRect* rect = GetComponent<platform::UIRect>();
    if (!rect || period <= 0.0f) return;
    const double phase = engine().time().unscaledTime / static_cast<double>(period);
    const float reach = 0.5f - 0.5f * static_cast<float>(std::cos(phase * static_cast<double>(platform::kTwoPi)));
    rect->anchoredPosition = rest_ + direction * distance * reach;
  }

 private:
  platform::Vec2 rest_{0.0f};
};

}  // namespace game

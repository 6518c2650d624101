// Opacity for a whole subtree of the user interface; nested groups multiply. An "opacity" clip
// track animates the alpha.
#pragma once

#include "platform/animation/AnimatedProperty.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class CanvasGroup : public Behaviour, public AnimatedProperty {
 public:
  float alpha = 1.0f;           // = 1
  bool interactable = true;     // = true: buttons below take clicks
  bool blocksRaycasts = true;   // = true: elements below can be hit by the pointer

  static void Describe(ClassBuilder<CanvasGroup>& c) {
    c.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }

  // The opacity an element on this object is drawn with: every enclosing group's alpha, multiplied.
  static float EffectiveAlpha(const SceneObject& object);
  static bool Interactable(const SceneObject& object);
  static bool BlocksRaycasts(const SceneObject& object);

  // Clip tracks drive "opacity": the alpha from the track's first value, kept within 0..1.
  bool SetAnimatedProperty(std::string_view property, Vec3 value) override;
};

}  // namespace platform

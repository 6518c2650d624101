/*
 * Combines the groups on an object and its ancestors: alphas multiply, while a single refusing
 * group is enough to block clicks or pointer hits. Disabled groups count as absent.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/SceneObject.h"

namespace platform {

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      // Groups of 0.5 and 0.4 give 0.2; with none the result stays 1.
      if (g->enabled()) alpha *= g->alpha;
    }
  }
  return alpha;
}

bool CanvasGroup::Interactable(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->interactable) return false;
    }
  }
  return true;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->blocksRaycasts) return false;
    }
  }
  return true;
}

bool CanvasGroup::SetAnimatedProperty(std::string_view property, Vec3 value) {
  // False tells the caller that the property is not handled here, and alpha stays untouched.
  if (property != "opacity") return false;
  alpha = Clamp01(value.x);
  return true;
}

}  // namespace platform

/*
 * Picks the outermost enabled overlay canvases and orders them for drawing.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {

std::vector<Canvas*> Canvas::OverlayRoots(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
    // The search starts at the parent, or the canvas would find itself. An enclosing canvas counts
    // even if disabled or in world mode.
    const SceneObject* parent = c->gameObject().parent();
    if (c->IsOverlay() && c->enabled() && !(parent && parent->GetComponentInParent<Canvas>())) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

}  // namespace platform

// The root of a user interface. An overlay canvas covers the screen; its units are pixels divided
// by the scale factor. A world canvas (a health bar over the boss) lives in the 3D scene.
#pragma once

#include <string>
#include <vector>

#include "platform/input/PointerInput.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class Canvas : public Behaviour {
 public:
  std::string renderMode = "overlay";  // "overlay" or "world"
  float scaleFactor = 1.0f;            // = 1: canvas units per pixel is 1 / scaleFactor
  int sortingOrder = 0;                // higher draws in front
  // = 0: the scale factor stays as set. Otherwise it follows the screen: pixels high / this.
  float referenceHeight = 0.0f;

  static void Describe(ClassBuilder<Canvas>& c) {
    c.Field("renderMode", &Canvas::renderMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceHeight", &Canvas::referenceHeight);
  }
  void Awake() override { FitScreen(); }
  void LateUpdate() override { FitScreen(); }
  void FitScreen() {
    if (referenceHeight > 0.0f && Input().screenHeight() > 0) {
      scaleFactor = static_cast<float>(Input().screenHeight()) / referenceHeight;
    }
  }
  std::string Validate(const Registry&) const override {
    if (renderMode != "overlay" && renderMode != "world") return "renderMode is \"overlay\" or \"world\"";
    if (!(scaleFactor > 0.0f)) return "scaleFactor must be more than 0";
    return {};
  }
  bool IsOverlay() const { return renderMode == "overlay"; }

  // The enabled overlay canvases that no other canvas encloses, in draw order (sorting order,
  // then creation order): the last is drawn in front.
  static std::vector<Canvas*> OverlayRoots(const Scene& scene);

  // Visits the active objects of a canvas's tree in draw order: each before its children, the
  // children in order. Later ones are drawn over earlier ones, so the pointer hits them first.
  template <class Object, class Visit>
  static void ForEachInDrawOrder(Object& root, Visit&& visit) {
    if (!root.activeInHierarchy()) return;
    visit(root);
    for (SceneObject* child : root.children()) ForEachInDrawOrder(static_cast<Object&>(*child), visit);
  }
};

}  // namespace platform

// The root of a user interface. An overlay canvas covers the screen; its units are pixels divided
// by the scale factor. A world canvas (a health bar over the boss) lives in the 3D scene.
#pragma once

#include <algorithm>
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
  // = 0: only the height counts. Otherwise a screen narrower than this many units at the height's
  // scale is scaled by its width instead (pixels wide / this), so that this width always fits.
  float referenceWidth = 0.0f;

  static void Describe(ClassBuilder<Canvas>& c) {
    c.Field("renderMode", &Canvas::renderMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceHeight", &Canvas::referenceHeight)
        .Field("referenceWidth", &Canvas::referenceWidth);
  }
  void Awake() override { FitScreen(); }
  void LateUpdate() override { FitScreen(); }
  void FitScreen() {
    const PointerInput& in = Input();
    if (referenceHeight > 0.0f && in.screenHeight() > 0) {
      scaleFactor = static_cast<float>(in.screenHeight()) / referenceHeight;
      if (referenceWidth > 0.0f && in.screenWidth() > 0) {
        scaleFactor = std::min(scaleFactor, static_cast<float>(in.screenWidth()) / referenceWidth);
      }
    }
  }
  std::string Validate(const Registry&) const override {
    if (renderMode != "overlay" && renderMode != "world") return "renderMode is \"overlay\" or \"world\"";
    if (!(scaleFactor > 0.0f)) return "scaleFactor must be more than 0";
    if (!(referenceWidth >= 0.0f)) return "referenceWidth must be 0 or more";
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

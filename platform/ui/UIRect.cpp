/*
 * Works out where an element lies from its anchors, pivot and size, outwards from the canvas:
 * CanvasRect asks ParentRect, which calls the parent's CanvasRect, until an object has a canvas of
 * its own or no parent rectangle. Nothing is cached, so a changed field counts from the next call.
 * The layout stays in canvas units, and the pixel methods convert by the canvas's scaleFactor.
 */
#include "platform/ui/UIRect.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Canvas* UIRect::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect UIRect::ParentRect() const {
  const SceneObject* parent = gameObject().parent();
  const UIRect* parentRect = parent ? parent->GetComponent<UIRect>() : nullptr;
  const Canvas* own = gameObject().GetComponent<Canvas>();
  if (parentRect && !own) return parentRect->CanvasRect();
  // A world canvas is its own size, in metres, centred on its object.
  if (own && !own->IsOverlay()) return Rect{-sizeDelta * 0.5f, sizeDelta};
  // An overlay canvas spans the screen.
  const Canvas* c = canvas();
  const float scale = c ? c->scaleFactor : 1.0f;
  const PointerInput& in = Input();
  return Rect{Vec2{0.0f}, Vec2{static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())} / scale};
}

Vec2 UIRect::AnchorPoint(const Rect& parent) const {
  const Vec2 lo = parent.min + anchorMin * parent.size;
  const Vec2 hi = parent.min + anchorMax * parent.size;
  // Anchors 0 and 1 on a parent 200 wide with pivot 0.25 give 50; with equal anchors the pivot
  // drops out.
  return lo + (hi - lo) * pivot;
}

Rect UIRect::CanvasRect() const {
  const Rect parent = ParentRect();
  const Vec2 size = (anchorMax - anchorMin) * parent.size + sizeDelta;
  const Vec2 pivotPoint = AnchorPoint(parent) + anchoredPosition;
  return Rect{pivotPoint - pivot * size, size};
}

Rect UIRect::PixelRect() const {
  const Canvas* c = canvas();
  const float scale = c ? c->scaleFactor : 1.0f;
  const Rect r = CanvasRect();
  return Rect{r.min * scale, r.size * scale};
}

Vec2 UIRect::PixelPosition() const {
  const Rect r = PixelRect();
  return r.min + pivot * r.size;
}

void UIRect::SetPixelPosition(Vec2 pixels) {
  const Canvas* c = canvas();
  const float scale = c ? c->scaleFactor : 1.0f;
  // PixelPosition comes back to the anchor point plus anchoredPosition whatever the size, so the
  // size is not needed here.
  anchoredPosition = pixels / scale - AnchorPoint(ParentRect());
}

}  // namespace platform

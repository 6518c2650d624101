// The rectangle of a user-interface element, measured in canvas units from the canvas's
// bottom-left corner. Anchors are fractions of the parent's rectangle; anchoredPosition is the
// pivot's offset from the anchor point; sizeDelta is added to the anchored size.
#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class Canvas;

struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class UIRect : public Behaviour {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};
  Vec2 pivot{0.5f};

  static void Describe(ClassBuilder<UIRect>& c) {
    c.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta)
        .Field("pivot", &UIRect::pivot);
  }

  // The canvas this element belongs to (on this object or an ancestor).
  Canvas* canvas() const;
  // In canvas units from the canvas's bottom-left.
  Rect CanvasRect() const;
  // In screen pixels from the bottom-left (canvas units times the scale factor).
  Rect PixelRect() const;
  // The pivot in screen pixels: where the element is on the screen.
  Vec2 PixelPosition() const;
  // Moves the element so that its pivot is at a screen point.
  void SetPixelPosition(Vec2 pixels);

 private:
  Rect ParentRect() const;
  Vec2 AnchorPoint(const Rect& parent) const;
};

}  // namespace platform

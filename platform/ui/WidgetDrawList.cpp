/*
 * Appends the widgets' quads in two runs. World widgets come first, and need both a view in the
 * list and a main camera; they are projected, sorted by depth and sized by distance. The overlay
 * canvases follow, each recorded as a span of the quads it added. worldQuads is set between the
 * runs, so it marks where the overlay quads begin.
 */
#include "platform/ui/WidgetDrawList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"

namespace platform {
namespace {

bool UnderOverlay(const SceneObject& o) {
  const Canvas* c = o.GetComponentInParent<Canvas>();
  return c && c->IsOverlay();
}

// Widgets in the world keep their size in metres: the nearer, the bigger on the screen.
void AddWorldWidgets(const Scene& scene, const Camera& camera, const Font& font, DrawList& list) {
  struct Far {
    float depth;
    Graphic* graphic;
    Vec3 screen;
  };
  std::vector<Far> world;
  for (Graphic* g : scene.FindObjectsOfType<Graphic>()) {
    if (!g->enabled() || UnderOverlay(g->gameObject())) continue;
    const Vec3 s = camera.WorldToScreenPoint(g->transform().position());
    // With a positive near plane this also keeps the depth above zero, which the division below
    // needs.
    if (s.z > camera.nearClipPlane) world.push_back(Far{s.z, g, s});
  }
  // Far ones go first so that nearer ones cover them; widgets at equal depth have no guaranteed
  // order.
  std::sort(world.begin(), world.end(), [](const Far& a, const Far& b) { return a.depth > b.depth; });
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
  for (const Far& f : world) {
    // With a 90 degree field of view, a height of 960 and a depth of 10, a metre spans 960 / (2 *
    // 1 * 10) = 48 pixels.
    const float perMetre = static_cast<float>(list.height) / (2.0f * tanHalf * f.depth);
    const UIRect* rect = f.graphic->GetComponent<UIRect>();
    const Canvas* canvas = f.graphic->gameObject().GetComponentInParent<Canvas>();
    const UIRect* canvasRect = canvas ? canvas->GetComponent<UIRect>() : nullptr;
    // Without a layout, a square metre centred on the object.
    Rect r{Vec2(f.screen.x, f.screen.y) - Vec2(0.5f * perMetre), Vec2(perMetre)};
    if (rect && canvasRect) {
      // Laid out on its world canvas, which faces the camera from the canvas's place.
      const Vec3 c = camera.WorldToScreenPoint(canvas->transform().position());
      const Rect own = rect->CanvasRect(), whole = canvasRect->CanvasRect();
      // Just the canvas's position is projected; the element's offset from the canvas centre is
      // added flat on the screen.
      const Vec2 centre = Vec2(c.x, c.y) + (own.center() - whole.center()) * perMetre;
      r = Rect{centre - own.size * perMetre * 0.5f, own.size * perMetre};
    }
    f.graphic->AddQuads(r, perMetre, font, list);
  }
}

void AddOverlayCanvas(const Canvas& canvas, const Font& font, DrawList& list) {
  CanvasQuads& span = list.canvases.emplace_back();
  span.canvas = &canvas.gameObject();
  // The span is the growth of the quad list, so a canvas that shows nothing keeps an entry with
  // count 0.
  span.first = list.quads.size();
  Canvas::ForEachInDrawOrder(canvas.gameObject(), [&](const SceneObject& o) {
    if (const UIRect* rect = o.GetComponent<UIRect>()) {
      for (Graphic* g : o.GetComponents<Graphic>()) {
        if (g->enabled()) g->AddQuads(rect->PixelRect(), canvas.scaleFactor, font, list);
      }
    }
  });
  span.count = list.quads.size() - span.first;
}

}  // namespace

void AddWidgetDraws(const Scene& scene, const Font& font, DrawList& list) {
  if (list.view.present) {
    if (const Camera* camera = Camera::Main(scene)) AddWorldWidgets(scene, *camera, font, list);
  }
  list.worldQuads = list.quads.size();
  for (const Canvas* canvas : Canvas::OverlayRoots(scene)) AddOverlayCanvas(*canvas, font, list);
}

}  // namespace platform

#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/PointerInput.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"

namespace platform {
namespace {

PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

bool Usable(const Component* c) { return c && c->IsActiveAndEnabled(); }

}  // namespace

// The nearest object wins, and handlers that do not ask for this event are passed over. A press on
// a label inside a button therefore climbs to the button.
Component* EventSystem::FindHandler(SceneObject* object, uint8_t event) {
  for (SceneObject* o = object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      PointerHandler* h = AsHandler(c.get());
      if (h && Usable(c.get()) && (h->PointerEvents() & event)) return c.get();
    }
  }
  return nullptr;
}

void EventSystem::CollectTargets(SceneObject& root, std::vector<SceneObject*>& out) const {
  Canvas::ForEachInDrawOrder(root, [&](SceneObject& object) {
    for (const auto& c : object.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && g->raycastTarget && Usable(g) && object.GetComponent<UIRect>()) {
        out.push_back(&object);
        // One usable graphic is enough; stopping here lists the object once.
        break;
      }
    }
  });
}

SceneObject* EventSystem::HitTest(Vec2 screen) const {
  // The last drawn is in front.
  std::vector<SceneObject*> targets;
  // Canvases come back to front and so do the objects in each, so the whole list is in draw order.
  for (Canvas* c : Canvas::OverlayRoots(scene_)) CollectTargets(c->gameObject(), targets);
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    SceneObject* o = *it;
    if (!CanvasGroup::BlocksRaycasts(*o)) continue;
    // UIRect cannot be null here, because CollectTargets admits only objects that have one.
    if (o->GetComponent<UIRect>()->PixelRect().Contains(screen)) return o;
  }
  return nullptr;
}

void EventSystem::ReadInput() {
  // Only the primary pointer reaches widgets (the input passes no other finger's events on).
  // Events are copied: a handler may queue more input or reload the scene.
  const std::vector<PointerEvent> events = scene_.engine().input().frameEvents();
  for (const PointerEvent& e : events) {
    switch (e.kind) {
      case PointerEvent::Kind::Down: Down(e.position); break;
      case PointerEvent::Kind::Move: Move(e.position); break;
      case PointerEvent::Kind::Up: Up(e.position, true); break;
      case PointerEvent::Kind::Cancel: Up(e.position, false); break;
    }
  }
}

void EventSystem::TakeOverHeldPress() {
  SceneObject* hit = HitTest(data_.position);
  if (FindHandler(hit, PointerHandler::kPressClick)) return;  // a button needs a press of its own
  Component* down = FindHandler(hit, PointerHandler::kPressDown);
  // One just shown gets its first-frame hook first (it sets itself up then).
  if (!Usable(down) || !down->CanRun()) return;
  // Only where the finger went down: a press begun elsewhere (a shot) that slides onto it stays
  // nobody's.
  if (FindHandler(HitTest(data_.pressPosition), PointerHandler::kPressDown) != down) return;
  downHandler_ = down;
  dragHandler_ = FindHandler(hit, PointerHandler::kPressDrag);
  data_.pressPosition = data_.position;
  data_.delta = Vec2{0.0f};
  AsHandler(down)->OnPointerDown(data_);
}

void EventSystem::Down(Vec2 p) {
  if (pressed_) return;
  SceneHost& host = scene_.engine();
  if (host.time().unscaledTime < host.input().widgetsHeldUntil()) return;
  pressed_ = true;
  data_ = PointerData{p, p, Vec2{0.0f}};
  SceneObject* hit = HitTest(p);
  downHandler_ = FindHandler(hit, PointerHandler::kPressDown);
  dragHandler_ = FindHandler(hit, PointerHandler::kPressDrag);
  clickHandler_ = FindHandler(hit, PointerHandler::kPressClick);
  // A press on something that takes clicks is the widget's, not the game's under it.
  if (clickHandler_) scene_.engine().input().SetPressOnWidget();
  if (Component* h = downHandler_.get(); Usable(h)) AsHandler(h)->OnPointerDown(data_);
}

void EventSystem::Move(Vec2 p) {
  if (!pressed_) return;
  data_.delta = p - data_.position;
  data_.position = p;
  if (!downHandler_ && !dragHandler_ && !clickHandler_) {
    TakeOverHeldPress();
    return;
  }
  if (data_.delta == Vec2{0.0f}) return;
  if (Component* h = dragHandler_.get(); Usable(h)) AsHandler(h)->OnDrag(data_);
}

void EventSystem::Up(Vec2 p, bool clicks) {
  if (!pressed_) return;
  pressed_ = false;
  data_.delta = p - data_.position;
  data_.position = p;
  if (Component* h = downHandler_.get(); Usable(h)) AsHandler(h)->OnPointerUp(data_);
  Component* pressedClick = clickHandler_.get();
  if (clicks && Usable(pressedClick) && FindHandler(HitTest(p), PointerHandler::kPressClick) == pressedClick) {
    AsHandler(pressedClick)->OnPointerClick(data_);
  }
  downHandler_ = Ref<Component>();
  dragHandler_ = Ref<Component>();
  clickHandler_ = Ref<Component>();
}

}  // namespace platform

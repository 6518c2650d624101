// Turns the frame's pointer events into widget events: it hit-tests the active elements of the
// overlay canvases front to back and delivers pointer down, drag, pointer up and click (an up on
// the same handler that took the down) to the handlers found from the element under the pointer.
// It sees the primary pointer only, and marks a press that lands on a click handler as the
// widget's (PointerInput::pressOnWidget).
#pragma once

#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneSystem.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Component;
class Scene;
class SceneObject;

class EventSystem : public SceneSystem {
 public:
  explicit EventSystem(Scene& scene) : scene_(scene) {}

  void ReadInput() override;

  // The frontmost element that the pointer can hit at a screen point, or nullptr.
  SceneObject* HitTest(Vec2 screen) const;
  // The first handler for the event on object or up its parents.
  static Component* FindHandler(SceneObject* object, uint8_t event);

 private:
  void Down(Vec2 p);
  void Move(Vec2 p);
  // A press that went down on nothing, where a widget taking presses now lies (the joystick's area,
  // shown while the finger was already down), becomes that widget's where it next moves.
  void TakeOverHeldPress();
  // The press ends: an up clicks the widget it began on when it ends over it too, a cancel never.
  void Up(Vec2 p, bool clicks);
  void CollectTargets(SceneObject& object, std::vector<SceneObject*>& out) const;

  Scene& scene_;
  bool pressed_ = false;
  PointerData data_;
  Ref<Component> downHandler_;
  Ref<Component> dragHandler_;
  Ref<Component> clickHandler_;
};

}  // namespace platform

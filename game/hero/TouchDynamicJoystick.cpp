/*
 * Shows a ring and a knob under the finger and turns the drag into a two-axis joystick value.
 * Start builds the hidden knob, a press fixes the neutral point that drags are measured from, and
 * a release hides both and resets the stick. Positions from the pointer pass through ToCanvas
 * first, so offsets and MaxRange are in canvas units.
 */
#include "game/hero/TouchDynamicJoystick.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace game {

using platform::Vec2;

thread_local platform::Ref<platform::SceneObject> TouchDynamicJoystick::KnobDynamic;

// At a scaleFactor of 2, pixel 300 becomes canvas unit 150. Without a canvas, pixels are used as
// they are.
Vec2 TouchDynamicJoystick::ToCanvas(Vec2 pixels) const {
  const platform::Canvas* c = canvas.get();
  return pixels / (c ? c->scaleFactor : 1.0f);
}

void TouchDynamicJoystick::Start() {
  DynamicJoysctick::Start();
  platform::UIRect* rect = GetComponent<platform::UIRect>();
  // Taken before any press moves the element, so that OnPointerUp can put it back.
  _initialPosition = rect ? platform::Vec3(rect->anchoredPosition, 0.0f) : transform().localPosition;
  if (!JoystickKnobImage) return;
  platform::SceneObject& knob = scene().CreateObject("DynamicJoystickKnob", &gameObject());
  knob.transform().SetPosition(transform().position());
  knob.transform().localScale = transform().localScale;
  knob.transform().SetRotation(transform().rotation());
  // The knob sits on the element's pivot (the finger), a little smaller than the ring.
  auto& knobRect = knob.AddComponent<platform::UIRect>();
  const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  // Equal anchors pin the knob to one point, so sizeDelta alone gives its size.
  knobRect.anchorMin = knobRect.anchorMax = pivot;
  const platform::UIRect* ring = JoystickBackImage.get();
  knobRect.sizeDelta = ring ? ring->sizeDelta * 0.5f : Vec2(40.0f);
  knob.AddComponent<platform::Image>().sprite = JoystickKnobImage;
  knob.AddComponent<platform::CanvasGroup>();
  knob.SetActive(false);
  if (platform::UIRect* back = JoystickBackImage.get()) back->gameObject().SetActive(false);
  // The reference is shared, so the joystick that starts last with a knob sprite supplies the knob
  // shown.
  KnobDynamic = &knob;
}

void TouchDynamicJoystick::OnPointerDown(const platform::PointerData& data) {
  platform::UIRect* back = JoystickBackImage.get();
  if (back) back->gameObject().SetActive(true);
  _newPosition = ToCanvas(data.position);
  if (back) back->anchoredPosition = _newPosition;
  SetNeutralPosition(_newPosition);
  platform::SetActive(KnobDynamic, true);
}

void TouchDynamicJoystick::OnDrag(const platform::PointerData& data) {
  SetOpacity(PressedOpacity);
  const Vec2 t = ToCanvas(data.position);
  // The offset is shortened but keeps its direction: with a MaxRange of 25, a drag of (30, 40)
  // becomes (15, 20). The value and the knob's place both come from this clamped offset, so they
  // agree.
  _newTargetPosition = platform::ClampMagnitude(t - _neutralPosition, MaxRange);
  _joystickValue = Vec2(EvaluateInputValue(_newTargetPosition.x), EvaluateInputValue(_newTargetPosition.y));
  _newJoystickPosition = _neutralPosition + _newTargetPosition;
  PlaceElement(_newJoystickPosition);
}

// OnEndDrag also leads here, so these steps have to bear being run twice for one release.
void TouchDynamicJoystick::OnPointerUp(const platform::PointerData&) {
  platform::SetActive(KnobDynamic, false);
  if (platform::UIRect* back = JoystickBackImage.get()) back->gameObject().SetActive(false);
  ResetToNeutral();
  if (RestorePosition) {
    if (platform::UIRect* rect = GetComponent<platform::UIRect>()) rect->anchoredPosition = Vec2(_initialPosition);
  }
}

}  // namespace game

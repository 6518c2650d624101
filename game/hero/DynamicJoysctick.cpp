/*
 * Keeps the joystick's value and neutral point and sends the value to its listeners. Start and
 * OnEnable both run Initialization, which records the resting place and opacity.
 * SetNeutralPosition with a point moves the stick there and shows it at PressedOpacity; a release
 * goes to ResetToNeutral, which clears the value and gives the opacity back.
 */
#include "game/hero/DynamicJoysctick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIRect.h"

namespace game {

using platform::Vec2;

void DynamicJoysctick::Start() { Initialization(); }

void DynamicJoysctick::Initialization() {
  _canvasGroup = GetComponent<platform::CanvasGroup>();
  SetNeutralPosition();
  if (!TargetCamera) {
    platform::LogError(kNoCameraMessage);
    // Leaves before the opacity is read, so _initialOpacity keeps the value it had, 1 at first.
    return;
  }
  if (platform::CanvasGroup* g = _canvasGroup.get()) _initialOpacity = g->alpha;
}

void DynamicJoysctick::OnEnable() {
  Initialization();
  SetOpacity(_initialOpacity);
}

void DynamicJoysctick::Update() {
  // Zero is sent as well, so listeners learn of a release at the next update.
  if (JoystickValue.Exists() && (HorizontalAxisEnabled || VerticalAxisEnabled)) JoystickValue.Invoke(_joystickValue);
}

void DynamicJoysctick::SetNeutralPosition() {
  // An overlay element's world position is its place on the screen.
  const platform::UIRect* rect = GetComponent<platform::UIRect>();
  _neutralPosition = rect ? rect->PixelPosition() : Vec2(transform().position());
}

void DynamicJoysctick::SetNeutralPosition(Vec2 newPosition) {
  _neutralPosition = newPosition;
  SetOpacity(PressedOpacity);
  _joystickValue = Vec2(0.0f);
  _newJoystickPosition = _neutralPosition;
  PlaceElement(_newJoystickPosition);
}

void DynamicJoysctick::OnEndDrag(const platform::PointerData&) { ResetToNeutral(); }

float DynamicJoysctick::EvaluateInputValue(float vectorPosition) {
  // A zero range would divide by zero. With MaxRange 1.5, an offset of -0.75 gives -0.5 and one of
  // 3 is held at 1.
  if (MaxRange == 0.0f || vectorPosition == 0.0f) return 0.0f;
  const float fraction = std::clamp(std::fabs(vectorPosition) / MaxRange, 0.0f, 1.0f);
  return vectorPosition < 0.0f ? -fraction : fraction;
}

// If a release brings both this and OnEndDrag, the second reset just assigns the same values
// again.
void DynamicJoysctick::OnPointerUp(const platform::PointerData&) { ResetToNeutral(); }

void DynamicJoysctick::ResetToNeutral() {
  _newJoystickPosition = _neutralPosition;
  // Back to the world point (x, y, 0) of the neutral point: the screen point, for an overlay.
  if (platform::UIRect* rect = GetComponent<platform::UIRect>()) rect->SetPixelPosition(_neutralPosition);
  _joystickValue = Vec2(0.0f);
  SetOpacity(_initialOpacity);
}

void DynamicJoysctick::PlaceElement(Vec2 canvasPoint) {
  if (platform::UIRect* rect = GetComponent<platform::UIRect>()) rect->anchoredPosition = canvasPoint;
}

void DynamicJoysctick::SetOpacity(float alpha) {
  if (platform::CanvasGroup* g = _canvasGroup.get()) g->alpha = alpha;
}

}  // namespace game

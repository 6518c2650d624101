// The base of the virtual joystick: the value, the neutral point, the opacity and the value
// event, raised every frame. The touch joystick derives from it and handles the pointer.
#pragma once

#include "game/hero/JoystickEvent.h"
#include "platform/engine/Forward.h"
#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class DynamicJoysctick : public platform::Behaviour {
 public:
  platform::Ref<platform::Camera> TargetCamera;
  float PressedOpacity = 0.5f;
  bool HorizontalAxisEnabled = true;
  bool VerticalAxisEnabled = true;
  float MaxRange = 1.5f;  // canvas units
  JoystickEvent JoystickValue;

  platform::Vec2 _neutralPosition{0.0f};
  platform::Vec2 _joystickValue{0.0f};
  platform::Vec2 _newTargetPosition{0.0f};
  platform::Vec2 _newJoystickPosition{0.0f};
  platform::Ref<platform::CanvasGroup> _canvasGroup;
  float _initialOpacity = 1.0f;

  static constexpr const char* kNoCameraMessage = "TouchJoystick : you have to set a target camera";

  static void Describe(platform::ClassBuilder<DynamicJoysctick>& c) { DescribeJoystick(c); }

  // Overridable, in slot order.
  void Start() override;
  virtual void Initialization();
  void Update() override;
  virtual void SetNeutralPosition();
  virtual void SetNeutralPosition(platform::Vec2 newPosition);
  virtual void OnEndDrag(const platform::PointerData& data);
  virtual float EvaluateInputValue(float vectorPosition);
  void OnEnable() override;
  virtual void OnPointerUp(const platform::PointerData& data);

 protected:
  template <class T>
  static void DescribeJoystick(platform::ClassBuilder<T>& c) {
    c.Field("TargetCamera", &DynamicJoysctick::TargetCamera)
        .Field("PressedOpacity", &DynamicJoysctick::PressedOpacity)
        .Field("HorizontalAxisEnabled", &DynamicJoysctick::HorizontalAxisEnabled)
        .Field("VerticalAxisEnabled", &DynamicJoysctick::VerticalAxisEnabled)
        .Field("MaxRange", &DynamicJoysctick::MaxRange)
        .Field("JoystickValue", &DynamicJoysctick::JoystickValue);
  }
  // Places the element by anchored position (canvas units from the canvas's bottom-left).
  void PlaceElement(platform::Vec2 canvasPoint);
  void SetOpacity(float alpha);
  // The reset on release: back to the neutral point, value zero, initial opacity.
  void ResetToNeutral();
};

}  // namespace game

// The touch joystick: a press places it under the finger with its ring and knob, a drag moves the
// knob within MaxRange and sets the value, a release hides everything and brings it back.
#pragma once

#include "game/hero/DynamicJoysctick.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UIRect.h"

namespace game {

class TouchDynamicJoystick : public DynamicJoysctick, public platform::PointerHandler {
 public:
  platform::Ref<platform::Sprite> JoystickKnobImage;
  platform::Ref<platform::UIRect> JoystickBackImage;
  platform::Ref<platform::Canvas> canvas;
  bool RestorePosition = true;  // back to the resting place on release
  platform::Vec3 _initialPosition{0.0f};
  platform::Vec2 _newPosition{0.0f};
  // The knob, one for every joystick of the class (per thread, as each engine is).
  static thread_local platform::Ref<platform::SceneObject> KnobDynamic;

  static void Describe(platform::ClassBuilder<TouchDynamicJoystick>& c) {
    DescribeJoystick(c);
    c.Field("JoystickKnobImage", &TouchDynamicJoystick::JoystickKnobImage)
        .Field("JoystickBackImage", &TouchDynamicJoystick::JoystickBackImage)
        .Field("canvas", &TouchDynamicJoystick::canvas)
        .Field("RestorePosition", &TouchDynamicJoystick::RestorePosition);
  }

  void Start() override;
  void OnEndDrag(const platform::PointerData& data) override { OnPointerUp(data); }
  void OnPointerUp(const platform::PointerData& data) override;

  uint8_t PointerEvents() const override { return kPressDown | kPressDrag | kPressUp; }
  void OnPointerDown(const platform::PointerData& data) override;
  void OnDrag(const platform::PointerData& data) override;

 private:
  platform::Vec2 ToCanvas(platform::Vec2 pixels) const;
};

}  // namespace game

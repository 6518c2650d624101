// A bar between a minimum and a maximum; the value always stays within them.
#pragma once


#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class Slider : public Behaviour {
 public:
  static void Describe(ClassBuilder<Slider>& c) {
    c.Field("minValue", &Slider::minValue_).Field("maxValue", &Slider::maxValue_).Field("value", &Slider::value_);
  }
  void Awake() override { Clamp(); }

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  // 0 at the minimum, 1 at the maximum.
  float normalizedValue() const { return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.0f; }

  void SetMinValue(float v) {
    minValue_ = v;
    Clamp();
  }
  void SetMaxValue(float v) {
    maxValue_ = v;
    Clamp();
  }
  void SetValue(float v) {
    value_ = v;
    Clamp();
  }

 private:
  // std::clamp(value, min, std::max(min, max)), without <algorithm> in every widget's header.
  void Clamp() {
    const float top = minValue_ < maxValue_ ? maxValue_ : minValue_;
    value_ = value_ < minValue_ ? minValue_ : (top < value_ ? top : value_);
  }
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace platform

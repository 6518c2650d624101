// Pictures and text on a canvas. Both can be hit by the pointer when raycastTarget is set.
#pragma once

#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace platform {

class Graphic : public Behaviour {
 public:
  Color color{1.0f};
  bool raycastTarget = true;

 protected:
  template <class T>
  static void DescribeGraphic(ClassBuilder<T>& c) {
    c.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }
};

class Image : public Graphic {
 public:
  Ref<Sprite> sprite;
  static void Describe(ClassBuilder<Image>& c) {
    DescribeGraphic(c);
    c.Field("sprite", &Image::sprite);
  }
};

class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }
  std::string text;
  float fontSize = 24.0f;  // canvas units
  static void Describe(ClassBuilder<TextLabel>& c) {
    DescribeGraphic(c);
    c.Field("text", &TextLabel::text).Field("fontSize", &TextLabel::fontSize);
  }
};

}  // namespace platform

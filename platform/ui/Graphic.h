// Pictures and text on a canvas. Both can be hit by the pointer when raycastTarget is set. Each
// knows how it is drawn: the quads (and glyphs) it adds to the frame's draw list.
#pragma once

#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class Font;
struct DrawList;
struct Rect;

class Graphic : public Behaviour {
 public:
  Color color{1.0f};
  bool raycastTarget = true;

  // Adds what the element shows, drawn with its canvas groups' opacity, to the list. `rect` is its
  // place in screen pixels; `unitPixels` is how many pixels one canvas unit spans there.
  virtual void AddQuads(const Rect& /*rect*/, float /*unitPixels*/, const Font& /*font*/, DrawList& /*list*/) const {}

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
  // The sprite's shape over the whole rectangle, in the colour times the sprite's colour. An image
  // with a slider on its object is the slider's fill: as wide as the slider is full.
  void AddQuads(const Rect& rect, float unitPixels, const Font& font, DrawList& list) const override;
};

class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }
  std::string text;
  float fontSize = 24.0f;  // canvas units
  // = clear: none. Otherwise the glyphs are drawn first in this colour, a little offset all round,
  // so that the text reads on any background.
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool fitWidth = false;  // = false: the text keeps its size; true: shrinks to fit the rectangle's width
  static void Describe(ClassBuilder<TextLabel>& c) {
    DescribeGraphic(c);
    c.Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("outlineColor", &TextLabel::outlineColor)
        .Field("fitWidth", &TextLabel::fitWidth);
  }
  // One glyph quad per printable character (and its outline's beneath), on one line centred on the
  // rectangle's centre.
  void AddQuads(const Rect& rect, float unitPixels, const Font& font, DrawList& list) const override;

 private:
  // The text's letters from `pen`, or with an `outline` reach (pixels) above 0 their outlines.
  void AddGlyphs(Vec2 pen, float scale, Color c, const Font& font, DrawList& list, float outline) const;
};

}  // namespace platform

#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"

namespace platform {

namespace {

// A button that is switched off shows it, and so does everything on it.
bool OnSwitchedOffButton(const SceneObject& o) {
  const Button* b = o.GetComponentInParent<Button>();
  return b && !b->interactable;
}

// Grey and faded, keeping a hint of the colour.
Color SwitchedOffLook(Color c) {
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  // A quarter of the colour stays and the rest is grey darkened to 0.7, so opaque white becomes
  // 0.25 + 0.75 * 0.7 = 0.775 with alpha 0.6.
  return Color(0.25f * c.r + 0.75f * grey * 0.7f, 0.25f * c.g + 0.75f * grey * 0.7f, 0.25f * c.b + 0.75f * grey * 0.7f,
               c.a * 0.6f);
}

}  // namespace

void Image::AddQuads(const Rect& rect, float, const Font&, DrawList& list) const {
  const float alpha = CanvasGroup::EffectiveAlpha(gameObject());
  Color c = color * (sprite ? sprite->color : Color(1.0f));
  c.a *= alpha;
  if (OnSwitchedOffButton(gameObject())) c = SwitchedOffLook(c);
  Vec2 size = rect.size;
  if (const Slider* s = gameObject().GetComponent<Slider>()) size.x *= s->normalizedValue();
  // Fully clear or of no area, it would only cost fill: an invisible touch area still takes touches.
  if (c.a <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;
  list.quads.push_back(QuadDraw{rect.min, size, c, sprite ? QuadShapeOf(sprite->shape) : QuadShape::Rect, Vec4(0.0f), &gameObject()});
}

void TextLabel::AddQuads(const Rect& rect, float unitPixels, const Font& font, DrawList& list) const {
  Color c = color;
  const float alpha = CanvasGroup::EffectiveAlpha(gameObject());
  c.a *= alpha;
  if (OnSwitchedOffButton(gameObject())) c = SwitchedOffLook(c);
  float pixels = fontSize * unitPixels;
  float width = 0.0f;
  for (unsigned char ch : text) {
    if (const Font::Glyph* g = font.Find(ch)) width += g->xadvance * pixels / Font::kBakedSize;
  }
  // A long value shrinks to its rectangle, keeping a small margin each side.
  const float room = rect.size.x * 0.92f;
  if (fitWidth && width > room && width > 0.0f) {
    pixels *= room / width;
    width = room;
  }
  const float scale = pixels / Font::kBakedSize;
  const Vec2 centre = rect.center();
  // The baseline sits a little below the centre, so that capitals and digits look centred.
  const Vec2 pen(centre.x - width * 0.5f, centre.y - pixels * 0.35f);
  if (outlineColor.a > 0.0f) {
    Color o = outlineColor;
    o.a *= alpha;
    const float d = std::max(1.0f, pixels * 0.06f);
    // Every letter's outline under every letter.
    if (o.a > 0.0f) AddGlyphs(pen, scale, o, font, list, d);
  }
  if (c.a > 0.0f) AddGlyphs(pen, scale, c, font, list, 0.0f);
}

void TextLabel::AddGlyphs(Vec2 pen, float scale, Color c, const Font& font, DrawList& list, float outline) const {
  constexpr float kAtlas = static_cast<float>(Font::kAtlasSize);
  float x = pen.x;
  for (unsigned char ch : text) {
    const Font::Glyph* found = font.Find(ch);
    if (!found) continue;
    const Font::Glyph& g = *found;
    const float w = static_cast<float>(g.x1 - g.x0) * scale, h = static_cast<float>(g.y1 - g.y0) * scale;
    const float left = x + g.xoff * scale;
    const float top = pen.y - g.yoff * scale;
    const Vec4 uv(g.x0 / kAtlas, g.y0 / kAtlas, g.x1 / kAtlas, g.y1 / kAtlas);
    if (outline <= 0.0f) {
      list.quads.push_back(QuadDraw{Vec2(left, top - h), Vec2(w, h), c, QuadShape::Glyph, uv, &gameObject()});
    } else if (w > 0.0f && h > 0.0f) {
      // Grown to hold the letter's copies round it; a space has no outline.
      const Vec2 low = Vec2(kOutlineMargins.x, kOutlineMargins.y) * outline;
      const Vec2 high = Vec2(kOutlineMargins.z, kOutlineMargins.w) * outline;
      list.quads.push_back(
          QuadDraw{Vec2(left, top - h) - low, Vec2(w, h) + low + high, c, QuadShape::GlyphOutline, uv, &gameObject(), outline});
    }
    x += g.xadvance * scale;
  }
}

}  // namespace platform

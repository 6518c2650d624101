#include "platform/ui/Graphic.h"

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"

namespace platform {

void Image::AddQuads(const Rect& rect, float, const Font&, DrawList& list) const {
  const float alpha = CanvasGroup::EffectiveAlpha(gameObject());
  Color c = color * (sprite ? sprite->color : Color(1.0f));
  c.a *= alpha;
  Vec2 size = rect.size;
  if (const Slider* s = gameObject().GetComponent<Slider>()) size.x *= s->normalizedValue();
  list.quads.push_back(QuadDraw{rect.min, size, c, sprite ? QuadShapeOf(sprite->shape) : QuadShape::Rect, Vec4(0.0f), &gameObject()});
}

void TextLabel::AddQuads(const Rect& rect, float unitPixels, const Font& font, DrawList& list) const {
  Color c = color;
  c.a *= CanvasGroup::EffectiveAlpha(gameObject());
  const float pixels = fontSize * unitPixels;
  const float scale = pixels / Font::kBakedSize;
  float width = 0.0f;
  for (unsigned char ch : text) {
    if (const Font::Glyph* g = font.Find(ch)) width += g->xadvance * scale;
  }
  const Vec2 centre = rect.center();
  float x = centre.x - width * 0.5f;
  // The baseline sits a little below the centre, so that capitals and digits look centred.
  const float baseline = centre.y - pixels * 0.35f;
  constexpr float kAtlas = static_cast<float>(Font::kAtlasSize);
  for (unsigned char ch : text) {
    const Font::Glyph* found = font.Find(ch);
    if (!found) continue;
    const Font::Glyph& g = *found;
    const float w = static_cast<float>(g.x1 - g.x0) * scale, h = static_cast<float>(g.y1 - g.y0) * scale;
    const float left = x + g.xoff * scale;
    const float top = baseline - g.yoff * scale;
    list.quads.push_back(QuadDraw{Vec2(left, top - h), Vec2(w, h), c, QuadShape::Glyph,
                                  Vec4(g.x0 / kAtlas, g.y0 / kAtlas, g.x1 / kAtlas, g.y1 / kAtlas), &gameObject()});
    x += g.xadvance * scale;
  }
}

}  // namespace platform

// The widgets' part of the draw list, read without GL: what each widget adds, where, in which
// colour, and in the order the event system hits them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

// Screen 1080 x 1920; the overlay canvases have scale 2 (540 x 960 units). Two world canvases
// stand 10 and 30 metres in front of the camera.
constexpr const char* kScene = R"({
  "assets": {"sprites": {"Dot": {"shape": "circle", "color": [1, 1, 1, 0.5]}}},
  "objects": [
    {"name": "Cam", "position": [0, 2, -10], "components": [{"class": "Camera"}]},
    {"name": "NearBar", "position": [0, 2, 0], "components": [{"class": "Canvas", "renderMode": "world"}, {"class": "UIRect", "sizeDelta": [2, 0.5]}],
     "children": [{"name": "Back", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"class": "Image"}]}]},
    {"name": "FarBar", "position": [0, 2, 20], "components": [{"class": "Canvas", "renderMode": "world"}, {"class": "UIRect", "sizeDelta": [2, 0.5]}],
     "children": [{"name": "Back", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"class": "Image"}]}]},
    {"name": "Hud", "components": [{"class": "Canvas", "scaleFactor": 2}, {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [
       {"name": "Bar", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [200, 20]}, {"class": "Image"}],
        "children": [{"name": "Fill", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                      {"class": "Image"}, {"class": "Slider", "minValue": 10, "maxValue": 30, "value": 30}]}]},
       {"name": "Label", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [20, 100], "sizeDelta": [300, 60]},
                                        {"class": "TextLabel", "text": "Wing 123", "fontSize": 24}]},
       {"name": "Faded", "components": [{"class": "CanvasGroup", "alpha": 0.5}, {"class": "UIRect"}],
        "children": [{"name": "Inner", "components": [{"class": "CanvasGroup", "alpha": 0.5}, {"class": "UIRect", "anchoredPosition": [0, 200]},
                                                      {"class": "Image", "sprite": "Dot", "color": [1, 0, 0, 1]}]}]},
       {"name": "Gone", "active": false, "components": [{"class": "UIRect"}, {"class": "Image"}]},
       {"name": "Off", "components": [{"class": "UIRect"}, {"class": "Image", "enabled": false}]},
       {"name": "Clear", "components": [{"class": "UIRect"}, {"class": "Image", "color": [1, 1, 1, 0], "raycastTarget": false}]},
       {"name": "FadedOut", "components": [{"class": "CanvasGroup", "alpha": 0}, {"class": "UIRect"}],
        "children": [{"name": "Text", "components": [{"class": "UIRect"}, {"class": "TextLabel", "text": "gone", "outlineColor": [0, 0, 0, 1], "raycastTarget": false}]}]}
     ]},
    {"name": "Popup", "components": [{"class": "Canvas", "scaleFactor": 2, "sortingOrder": 1}, {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [{"name": "Cover", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 10], "sizeDelta": [200, 200]}, {"class": "Image"}]}]},
    {"name": "Hidden", "components": [{"class": "Canvas", "scaleFactor": 2, "sortingOrder": 2, "enabled": false}, {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [{"name": "Ghost", "components": [{"class": "UIRect"}, {"class": "Image"}]}]},
    {"name": "Closed", "active": false, "components": [{"class": "Canvas", "scaleFactor": 2, "sortingOrder": 3}, {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [{"name": "Ghost", "components": [{"class": "UIRect"}, {"class": "Image"}]}]}
  ]
})";

// Each test reads one draw list built from the loaded scene. A test that changes a widget calls
// Build again before it looks, because the list only shows the scene as it was at the last build.
// QuadsOf and OnlyQuadOf hand out pointers and references into list.quads, so they must be fetched
// anew after each Build.
class WidgetDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font = Font::LoadDefault(error);
    ASSERT_TRUE(font) << error;
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    // One frame runs before the first build. Changes the tests make later are followed by Build
    // alone, so they have to reach the list without another step.
    world.Step();
    Build();
  }
  // The size passed here is the screen that the pixel numbers in the tests assume. The font is
  // dereferenced, so it must be loaded first; a failed ASSERT in SetUp returns before this call.
  void Build() { BuildSceneDrawList(world.scene(), *font, 1080, 1920, list); }
  // Matches quads by the object that drew them and keeps their order in the list, which is the
  // drawing order. Quads of child objects carry the child as their source and are left out, so a
  // bar and its fill can be asked for apart.
  std::vector<const QuadDraw*> QuadsOf(const char* path) {
    const SceneObject* o = world.scene().Find(path);
    std::vector<const QuadDraw*> out;
    for (const QuadDraw& q : list.quads) {
      if (q.source == o) out.push_back(&q);
    }
    return out;
  }
  // A wrong count is recorded as a failure but does not stop the test. With no quad at all, at(0)
  // throws instead of reading past the end. The reference returned is to the quad in the list, not
  // to the local vector, so it outlives this call.
  const QuadDraw& OnlyQuadOf(const char* path) {
    const auto quads = QuadsOf(path);
    EXPECT_EQ(quads.size(), 1u) << path;
    return *quads.at(0);
  }
  EngineWorld world;
  std::unique_ptr<Font> font;
  // Quads lie in one run: the first worldQuads of them belong to world canvases, then comes one
  // span for each overlay canvas that draws.
  DrawList list;
};

TEST_F(WidgetDraws, ASlidersFillIsAsWideAsTheSliderIsFull) {
  // Taken as a copy, since the loop below rebuilds the list and still compares with this quad.
  const QuadDraw full = OnlyQuadOf("/Hud/Bar/Fill");
  // Position (20, 20) and size (200, 20) in canvas units, times the scale of 2. The fill is
  // stretched over its parent, so at full value it has the bar's own rectangle.
  EXPECT_EQ(full.min, Vec2(40, 40));
  EXPECT_EQ(full.size, Vec2(400, 40));  // full: the whole bar
  EXPECT_EQ(OnlyQuadOf("/Hud/Bar").size, full.size);
  auto* slider = world.scene().Find("/Hud/Bar/Fill")->GetComponent<Slider>();
  struct Case {
    float min, max, value, share;
  };
  // In the range 10 to 30 a value of 20 gives (20 - 10) / (30 - 10) = 0.5, so 200 of the 400
  // pixels. The values 5 and 99 are held to the ends of the range. A range of 10 to 10 has no
  // width and must count as empty, not divide by zero.
  for (const Case c : {Case{10, 30, 20, 0.5f}, Case{10, 30, 5, 0.0f}, Case{10, 30, 99, 1.0f}, Case{10, 10, 10, 0.0f}}) {
    // The limits go in before the value, because the value is clamped against the limits in force
    // when it is set.
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetValue(c.value);
    Build();
    // An empty bar draws no fill at all.
    if (c.share == 0.0f) {
      EXPECT_TRUE(QuadsOf("/Hud/Bar/Fill").empty()) << c.value;
      continue;
    }
    const QuadDraw& fill = OnlyQuadOf("/Hud/Bar/Fill");
    EXPECT_EQ(fill.min, full.min) << c.value;  // it grows from the left edge
    EXPECT_FLOAT_EQ(fill.size.x, full.size.x * c.share) << c.value;
    EXPECT_EQ(fill.size.y, full.size.y) << c.value;
  }
}

TEST_F(WidgetDraws, ALabelsGlyphsSitInsideItsRectangleCentred) {
  // At scale 2 the box starts at pixel (40, 200) and is 600 by 120, so its middle is at (340,
  // 260).
  const Rect box = world.scene().Find("/Hud/Label")->GetComponent<UIRect>()->PixelRect();
  // The expected number counts one quad per printable character, spaces included. A failed ASSERT
  // in here leaves only the lambda, so the later texts are still checked.
  auto check = [&](const std::string& text, size_t glyphs) {
    world.scene().Find("/Hud/Label")->GetComponent<TextLabel>()->text = text;
    Build();
    const auto quads = QuadsOf("/Hud/Label");
    ASSERT_EQ(quads.size(), glyphs) << text;
    // The bounds start inside out, so the first visible glyph sets both of them.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const QuadDraw* q : quads) {
      EXPECT_EQ(q->shape, QuadShape::Glyph);
      if (q->size.x == 0.0f) continue;  // a space
      EXPECT_TRUE(box.Contains(q->min) && box.Contains(q->min + q->size)) << text;
      lo = glm::min(lo, q->min);
      hi = glm::max(hi, q->min + q->size);
      EXPECT_LT(q->uv.x, q->uv.z);  // a real place in the atlas
    }
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, box.center().x, 4.0f) << text;
    // Capitals and digits stand around the middle; descenders reach below it.
    EXPECT_LT(lo.y, box.center().y) << text;
    EXPECT_GT(hi.y, box.center().y) << text;
  };
  check("Wing 123", 8);
  check("gy", 2);
  // Outside printable ASCII there is no glyph: the two bytes of the accent add nothing.
  check("Caf\xc3\xa9!", 4);
}

TEST_F(WidgetDraws, AnOutlinedLabelHasOneOutlineQuadPerLetterHoldingItsCopiesAllUnderTheLetters) {
  auto* label = world.scene().Find("/Hud/Label")->GetComponent<TextLabel>();
  label->outlineColor = Color(0.0f, 0.0f, 0.0f, 0.8f);
  label->text = "A b!";
  Build();
  const auto quads = QuadsOf("/Hud/Label");
  // "A", "b" and "!" outlined (the space has nothing to outline), then the four glyphs.
  ASSERT_EQ(quads.size(), 3u + 4u);
  std::vector<const QuadDraw*> letters;
  for (size_t i = 3; i < quads.size(); ++i) {
    EXPECT_EQ(quads[i]->shape, QuadShape::Glyph);
    // The space keeps a quad of zero width among the glyphs. Skipping it makes letters[i] the
    // letter that belongs to outline i.
    if (quads[i]->size.x > 0.0f) letters.push_back(quads[i]);
  }
  ASSERT_EQ(letters.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const QuadDraw& o = *quads[i];
    const QuadDraw& letter = *letters[i];
    EXPECT_EQ(o.shape, QuadShape::GlyphOutline);
    EXPECT_EQ(o.uv, letter.uv);
    EXPECT_FLOAT_EQ(o.color.a, 0.8f);
    // The reach turns the unitless outline offsets into pixels: a copy of the letter stands at its
    // own place plus offset times reach.
    EXPECT_GE(o.reach, 1.0f);
    // Each copy of the letter, at each offset, lies inside the outline's quad and touches its edges.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2 offset : kOutlineOffsets) {
      lo = glm::min(lo, letter.min + offset * o.reach);
      hi = glm::max(hi, letter.min + offset * o.reach + letter.size);
    }
    EXPECT_NEAR(o.min.x, lo.x, 1e-3f);
    EXPECT_NEAR(o.min.y, lo.y, 1e-3f);
    EXPECT_NEAR(o.min.x + o.size.x, hi.x, 1e-3f);
    EXPECT_NEAR(o.min.y + o.size.y, hi.y, 1e-3f);
  }
}

TEST_F(WidgetDraws, ColourIsTheGraphicsTimesTheSpritesWithEveryGroupsOpacity) {
  const QuadDraw& dot = OnlyQuadOf("/Hud/Faded/Inner");
  EXPECT_EQ(dot.shape, QuadShape::Circle);
  EXPECT_FLOAT_EQ(dot.color.r, 1.0f);
  EXPECT_FLOAT_EQ(dot.color.g, 0.0f);
  // The sprite's alpha of 0.5 times the two nested groups' 0.5 * 0.5 gives 0.125. Red times the
  // sprite's white stays red.
  EXPECT_FLOAT_EQ(dot.color.a, 0.5f * 0.25f);
}

// Each path is hidden for its own reason: an inactive object, a disabled image, a colour with
// alpha 0, a group with alpha 0 (which takes the opaque outline with it), a disabled canvas and an
// inactive one.
TEST_F(WidgetDraws, HiddenCanvasesElementsAndGraphicsAndClearGraphicsDrawNothing) {
  // Nor do graphics with nothing to show: clear, or faded out with their group.
  for (const char* path : {"/Hud/Gone", "/Hud/Off", "/Hud/Clear", "/Hud/FadedOut/Text", "/Hidden", "/Hidden/Ghost", "/Closed", "/Closed/Ghost"}) {
    EXPECT_TRUE(QuadsOf(path).empty()) << path;
  }
  // Only overlay canvases that are shown have an entry, in sorting order, so Popup with its order
  // of 1 follows Hud. The two world canvases have none.
  ASSERT_EQ(list.canvases.size(), 2u);
  EXPECT_EQ(list.canvases[0].canvas, world.scene().Find("/Hud"));
  EXPECT_EQ(list.canvases[1].canvas, world.scene().Find("/Popup"));
  // The spans follow the world's quads and each other, covering the rest of the list.
  EXPECT_EQ(list.canvases[0].first, list.worldQuads);
  EXPECT_EQ(list.canvases[1].first, list.canvases[0].first + list.canvases[0].count);
  EXPECT_EQ(list.canvases[1].first + list.canvases[1].count, list.quads.size());
  world.scene().Find("/Popup")->SetActive(false);
  Build();
  EXPECT_TRUE(QuadsOf("/Popup/Cover").empty());
  // A canvas that is switched off loses its entry altogether; it does not stay behind as an empty
  // span.
  EXPECT_EQ(list.canvases.size(), 1u);
}

// Works out the front element from the list alone and compares it with the event system at 54 by
// 96 grid points. The points start at 5 and go in steps of 20, while the edges of Bar, Label and
// Cover lie on multiples of 20, so none of these edges is hit exactly.
TEST_F(WidgetDraws, TheFrontmostDrawnElementUnderAPointIsTheOneThePointerHits) {
  const auto* events = world.scene().GetSystem<EventSystem>();
  int hits = 0;
  for (float x = 5; x < 1080; x += 20) {
    for (float y = 5; y < 1920; y += 20) {
      const Vec2 p(x, y);
      const SceneObject* front = nullptr;
      // World quads are skipped, so only overlay widgets compete. Later quads are drawn over
      // earlier ones, so the last match is the front one and the loop must not stop at the first.
      for (size_t i = list.worldQuads; i < list.quads.size(); ++i) {
        const QuadDraw& q = list.quads[i];
        const Graphic* g = q.source->GetComponent<Graphic>();
        if (g && g->raycastTarget && Rect{q.min, q.size}.Contains(p)) front = q.source;
      }
      ASSERT_EQ(events->HitTest(p), front) << x << ", " << y;
      if (front) ++hits;
    }
  }
  // Without this the test would also pass if both sides found nothing at every point.
  EXPECT_GT(hits, 100);  // the points did land on widgets, the overlapping ones among them
  // The point lies in Bar (40 to 440 across, 40 to 80 up), in its fill and in Cover (200 to 600
  // across, 20 to 420 up). Cover wins because its canvas sorts higher.
  EXPECT_EQ(events->HitTest(Vec2(250, 50)), world.scene().Find("/Popup/Cover"));
}

TEST_F(WidgetDraws, WorldWidgetsComeFirstFarToNearAndShrinkWithDistance) {
  ASSERT_EQ(list.worldQuads, 2u);
  // NearBar stands first in the scene, so this order can only come from the distance to the
  // camera.
  EXPECT_EQ(list.quads[0].source, world.scene().Find("/FarBar/Back"));
  EXPECT_EQ(list.quads[1].source, world.scene().Find("/NearBar/Back"));
  // 30 m away against 10 m: a third of the size, both centred on the screen's middle column.
  EXPECT_NEAR(list.quads[0].size.x * 3.0f, list.quads[1].size.x, 1e-2f);
  for (const QuadDraw& q : {list.quads[0], list.quads[1]}) {
    EXPECT_NEAR(q.min.x + q.size.x * 0.5f, 540.0f, 1e-2f);
    // The canvas is 2 by 0.5 metres, and perspective must keep that ratio of 4 at both distances.
    EXPECT_NEAR(q.size.x, 4.0f * q.size.y, 1e-2f);
  }
  // With no camera there is no world: no meshes, no world widgets, the overlay still drawn.
  world.scene().Find("/Cam")->SetActive(false);
  Build();
  EXPECT_FALSE(list.view.present);
  // With no world quads the overlay spans start at the head of the list.
  EXPECT_EQ(list.worldQuads, 0u);
  EXPECT_FALSE(QuadsOf("/Hud/Bar").empty());
}

}  // namespace

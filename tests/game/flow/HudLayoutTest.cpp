// Every text and picture of the menu, the tutorial, the fight's display and the windows sits
// inside the screen at the phone's, a tall narrow phone's, the landscape's, the tablets' and small
// windows' shapes, each button's text inside its button, and the tutorial's hints are drawn over
// the buttons they point at. Read from the frame's draw list, as the renderer would draw it.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/UIController.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SceneRenderer.h"
#include "support/ShippedArena.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

bool Under(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

class HudLayout : public ::testing::TestWithParam<testing_support::ScreenShape> {
 protected:
  void SetUp() override {
    std::string error;
    font = Font::LoadDefault(error);
    if (!font) GTEST_SKIP() << error;
  }

  void Draw(TestWorld& world) { BuildSceneDrawList(world.scene(), *font, GetParam().width, GetParam().height, list); }

  // Each picture, glyph and outline of the overlay inside the screen (a button, a bar or a window
  // cut by the screen's edge), and each glyph inside its button when it is on one.
  void ExpectTextInside(TestWorld& world, const char* moment) {
    Draw(world);
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    int glyphs = 0;
    for (size_t i = list.worldQuads; i < list.quads.size(); ++i) {
      const QuadDraw& q = list.quads[i];
      const std::string path = q.source ? q.source->Path() : "?";
      EXPECT_TRUE(q.min.x >= -1.0f && q.min.y >= -1.0f && q.min.x + q.size.x <= w + 1.0f && q.min.y + q.size.y <= h + 1.0f)
          << moment << ": " << path << " leaves the screen at " << q.min.x << "," << q.min.y << " size " << q.size.x << "x"
          << q.size.y;
      if (q.shape != QuadShape::Glyph && q.shape != QuadShape::GlyphOutline) continue;
      glyphs += q.shape == QuadShape::Glyph ? 1 : 0;
      const Button* button = q.source ? q.source->GetComponentInParent<Button>() : nullptr;
      if (!button || button->gameObject().GetComponent<Graphic>() == nullptr) continue;
      // The outline reaches a few pixels past the letters.
      Rect r = button->GetComponent<UIRect>()->PixelRect();
      r.min -= Vec2(4.0f);
      r.size += Vec2(8.0f);
      EXPECT_TRUE(r.Contains(q.min) && r.Contains(q.min + q.size)) << moment << ": " << path << " overflows its button";
    }
    EXPECT_GT(glyphs, 0) << moment;
  }

  // The hint's first quad comes after the last quad of what it points at: it is drawn over it.
  void ExpectDrawnOver(TestWorld& world, const char* hint, const char* target) {
    Draw(world);
    const SceneObject* h = world.scene().Find(hint);
    const SceneObject* t = world.scene().Find(target);
    ASSERT_TRUE(h && h->activeInHierarchy()) << hint;
    size_t firstHint = list.quads.size(), lastTarget = 0;
    bool hand = false, text = false;
    for (size_t i = 0; i < list.quads.size(); ++i) {
      const SceneObject* s = list.quads[i].source;
      if (Under(s, h)) {
        firstHint = std::min(firstHint, i);
        hand = hand || list.quads[i].shape == QuadShape::Circle;
        text = text || list.quads[i].shape == QuadShape::Glyph;
      }
      if (Under(s, t)) lastTarget = i;
    }
    EXPECT_TRUE(hand && text) << hint << " shows a hand and a line of text";
    EXPECT_GT(firstHint, lastTarget) << hint << " is drawn under " << target;
  }

  std::unique_ptr<Font> font;
  DrawList list;
};

TEST_P(HudLayout, TheTutorialsHintsAndTextsFitAndShowOverTheButtons) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, GetParam().width, GetParam().height, true));
  ExpectTextInside(world, "tutorial: buy");
  ExpectDrawnOver(world, "/UI/Tutorial/HintBuy", "/UI/Menu/Shop");
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Menu/Shop/Damage"));
  ExpectTextInside(world, "tutorial: fight");
  ExpectDrawnOver(world, "/UI/Tutorial/HintFight", "/UI/Menu");
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Menu/StartButton", 150));
  ExpectTextInside(world, "tutorial: steer");
  ExpectDrawnOver(world, "/UI/Tutorial/Steer", "/UI/GameUI/Joystick");
}

TEST_P(HudLayout, TheFightTheWindowsAndABigUpgradeFit) {
  TestWorld world;
  // A late run: the damage upgrade's step has grown large.
  world.prefs.WriteInt("StepDamageUp", 1000000);
  world.prefs.WriteInt("Coins", 2000000000);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, GetParam().width, GetParam().height, false));
  ExpectTextInside(world, "menu");
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Menu/StartButton", 150));
  ExpectTextInside(world, "fight");
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/GameUI/PauseButton"));
  ExpectTextInside(world, "paused");
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Pause/Window/Panel/Resume"));
  auto* ui = world.scene().FindObjectOfType<game::UIController>();
  ui->WinAction();
  world.Step(5 * 60);
  ASSERT_TRUE(world.scene().Find("/UI/WinWindow")->activeInHierarchy());
  ExpectTextInside(world, "won");

  TestWorld lost;
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(lost, GetParam().width, GetParam().height, false));
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(lost, "/UI/Menu/StartButton", 150));
  lost.scene().FindObjectOfType<game::UIController>()->LoseAction();
  lost.Step(3 * 60);
  ASSERT_TRUE(lost.scene().Find("/UI/LoseWindow")->activeInHierarchy());
  ExpectTextInside(lost, "lost");
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudLayout, testing_support::kScreenShapes, testing_support::ShapeName);

}  // namespace

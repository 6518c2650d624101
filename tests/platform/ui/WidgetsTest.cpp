// Widgets and the event system.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

// Counts what reaches it: clicks by binding, and the raw pointer events of its own element.
class Listener : public Behaviour, public PointerHandler {
 public:
  int clicks = 0, downs = 0, drags = 0, ups = 0, taps = 0;
  // The name given here is the one the button's onClick entry in the scene text refers to.
  static void Describe(ClassBuilder<Listener>& c) { c.Operation("Clicked", &Listener::Clicked); }
  void Clicked() { ++clicks; }
  // The mask leaves out the click, so a press on this element raises downs, drags and ups, while
  // clicks can rise only through a binding to Clicked.
  uint8_t PointerEvents() const override { return kPressDown | kPressDrag | kPressUp; }
  void OnPointerDown(const PointerData&) override { ++downs; }
  void OnDrag(const PointerData&) override { ++drags; }
  void OnPointerUp(const PointerData&) override { ++ups; }
};

// Takes taps on its own image, as the sound switch does.
class Tappable : public Behaviour, public PointerHandler {
 public:
  int taps = 0;
  static void Describe(ClassBuilder<Tappable>&) {}
  // Asks for the click alone; the press and release that make it up are not delivered here.
  uint8_t PointerEvents() const override { return kPressClick; }
  void OnPointerClick(const PointerData&) override { ++taps; }
};

// Screen 1080 x 1920; canvas scale 2, so the canvas is 540 x 960 units.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Logic", "components": [{"class": "Listener"}]},
    {"name": "Canvas", "components": [{"class": "Canvas", "scaleFactor": 2}, {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [
       {"name": "Start", "components": [
          {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 400], "sizeDelta": [200, 100]},
          {"class": "Image"},
          {"class": "Button", "onClick": [{"target": "/Logic", "operation": "Clicked"}]}]},
       {"name": "Stick", "components": [
          {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 300]},
          {"class": "Image"}, {"class": "Listener"}]},
       {"name": "Switch", "components": [
          {"class": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [80, 80]},
          {"class": "Image"}, {"class": "Tappable"}]},
       {"name": "Faded", "components": [{"class": "CanvasGroup", "alpha": 0.5}, {"class": "UIRect"}],
        "children": [{"name": "Inner", "components": [{"class": "CanvasGroup", "alpha": 0.5}, {"class": "UIRect"}, {"class": "TextLabel", "text": "hi"}]}]}
     ]}
  ]
})";

class Widgets : public ::testing::Test {
 protected:
  // Both classes must be registered before Load, because the scene text names them. The listener
  // pointer is looked up after Load and belongs to the scene, so a test that loads another scene
  // must fetch it again.
  void SetUp() override {
    world.registry.Add<Listener>("Listener");
    world.registry.Add<Tappable>("Tappable");
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    logic = world.scene().Find("/Logic")->GetComponent<Listener>();
    world.Step();
  }
  // Only queues the event; nothing reaches a widget until the next Step.
  void Pointer(PointerEvent::Kind kind, Vec2 p) { world.engine.input().Push({kind, p}); }
  // Down and up fall in two separate frames, as with a real finger.
  void Tap(Vec2 p) {
    Pointer(PointerEvent::Kind::Down, p);
    world.Step();
    Pointer(PointerEvent::Kind::Up, p);
    world.Step();
  }
  EngineWorld world;
  Listener* logic = nullptr;
};

TEST_F(Widgets, CanvasUnitsFollowTheScaleFactor) {
  const Rect r = world.scene().Find("/Canvas/Start")->GetComponent<UIRect>()->PixelRect();
  // From (100, 400) and 200 x 100 in canvas units, times 2.
  EXPECT_EQ(r.min, Vec2(200, 800));
  EXPECT_EQ(r.size, Vec2(400, 200));
  const Rect stick = world.scene().Find("/Canvas/Stick")->GetComponent<UIRect>()->CanvasRect();
  // CanvasRect stays in canvas units: anchors at 0 and 1 with a sizeDelta of 0 take the full width
  // of 540, and the height is the 300 given.
  EXPECT_EQ(stick.size, Vec2(540, 300));
  const Rect sw = world.scene().Find("/Canvas/Switch")->GetComponent<UIRect>()->CanvasRect();
  // Anchor and pivot are both the upper right corner, so the rectangle ends exactly where the
  // canvas does.
  EXPECT_EQ(sw.max(), Vec2(540, 960));
}

TEST_F(Widgets, AClickNeedsDownAndUpOnTheSameWidget) {
  // The button covers x 200 to 600 and y 800 to 1000 in pixels, so this point is well inside.
  Tap(Vec2(300, 900));
  EXPECT_EQ(logic->clicks, 1);
  // Down on the button, up elsewhere: no click.
  Pointer(PointerEvent::Kind::Down, Vec2(300, 900));
  world.Step();
  // This point must miss the switch, which covers pixels from (920, 1760) to the corner; x = 900
  // lies just left of it.
  Pointer(PointerEvent::Kind::Up, Vec2(900, 1800));
  world.Step();
  EXPECT_EQ(logic->clicks, 1);
  // Down elsewhere, up on the button: no click either.
  Pointer(PointerEvent::Kind::Down, Vec2(900, 1800));
  world.Step();
  Pointer(PointerEvent::Kind::Up, Vec2(300, 900));
  world.Step();
  EXPECT_EQ(logic->clicks, 1);
}

// A press cancelled over the widget it began on (the window went to the background while it was
// held) ends without a click; the element that took the press still hears it end, and the input
// counts it as released.
TEST_F(Widgets, ACancelledPressClicksNothingButEndsThePress) {
  auto* stick = world.scene().Find("/Canvas/Stick")->GetComponent<Listener>();
  auto* sw = world.scene().Find("/Canvas/Switch")->GetComponent<Tappable>();
  for (const Vec2 at : {Vec2(300, 900), Vec2(1050, 1890), Vec2(300, 250)}) {
    Pointer(PointerEvent::Kind::Down, at);
    world.Step();
    Pointer(PointerEvent::Kind::Cancel, at);
    world.Step();
    EXPECT_FALSE(world.engine.input().held());
    EXPECT_TRUE(world.engine.input().releasedThisFrame());
  }
  EXPECT_EQ(logic->clicks, 0);
  EXPECT_EQ(sw->taps, 0);
  EXPECT_EQ(stick->downs, 1);
  EXPECT_EQ(stick->ups, 1);
  Tap(Vec2(300, 900));  // the next press clicks as ever
  EXPECT_EQ(logic->clicks, 1);
}

// A press held on nothing becomes the stick's when the stick shows where it went down and the
// finger moves; one that went down elsewhere and slides onto the stick stays nobody's.
TEST_F(Widgets, AStickShownUnderAHeldPressTakesItWhereItWentDown) {
  SceneObject* stickObject = world.scene().Find("/Canvas/Stick");
  auto* stick = stickObject->GetComponent<Listener>();
  stickObject->SetActive(false);
  world.Step();
  Pointer(PointerEvent::Kind::Down, Vec2(900, 1500));  // above the stick's strip
  world.Step();
  stickObject->SetActive(true);
  world.Step();
  Pointer(PointerEvent::Kind::Move, Vec2(300, 250));
  world.Step();
  EXPECT_EQ(stick->downs, 0) << "slid onto the stick from above";
  Pointer(PointerEvent::Kind::Up, Vec2(300, 250));
  world.Step();
  stickObject->SetActive(false);
  world.Step();
  Pointer(PointerEvent::Kind::Down, Vec2(300, 250));  // on the strip while it is hidden
  world.Step();
  stickObject->SetActive(true);
  world.Step(2);
  EXPECT_EQ(stick->downs, 0) << "not before the finger moves";
  Pointer(PointerEvent::Kind::Move, Vec2(320, 250));
  world.Step();
  EXPECT_EQ(stick->downs, 1);
  Pointer(PointerEvent::Kind::Move, Vec2(360, 250));
  Pointer(PointerEvent::Kind::Up, Vec2(360, 250));
  world.Step();
  EXPECT_EQ(stick->drags, 1);
  EXPECT_EQ(stick->ups, 1);
  EXPECT_EQ(logic->clicks, 0);
}

TEST_F(Widgets, AButtonThatIsNotInteractableIgnoresClicks) {
  world.scene().Find("/Canvas/Start")->GetComponent<Button>()->interactable = false;
  // The same point gives a click in the test above, so the flag alone accounts for the zero.
  Tap(Vec2(300, 900));
  EXPECT_EQ(logic->clicks, 0);
}

TEST_F(Widgets, TheFrontmostWidgetTakesThePointerAndDragsFollowTheDown) {
  // The stick's element spans the bottom of the screen; a press there is its own.
  auto* stick = world.scene().Find("/Canvas/Stick")->GetComponent<Listener>();
  Pointer(PointerEvent::Kind::Down, Vec2(300, 250));
  // Queued in the same frame as the down: the events are handled in order, so this move already
  // counts as a drag. With the one in the next frame that makes two.
  Pointer(PointerEvent::Kind::Move, Vec2(320, 260));
  world.Step();
  Pointer(PointerEvent::Kind::Move, Vec2(900, 1500));  // dragged off the element: still its drag
  Pointer(PointerEvent::Kind::Up, Vec2(900, 1500));
  world.Step();
  EXPECT_EQ(stick->downs, 1);
  EXPECT_EQ(stick->drags, 2);
  EXPECT_EQ(stick->ups, 1);
  // A button moved under the stick's element is hidden behind it.
  world.scene().Find("/Canvas/Start")->GetComponent<UIRect>()->anchoredPosition = Vec2(100, 100);
  // The button now covers x 200 to 600 and y 200 to 400, so the point is inside both elements. The
  // stick comes later among the siblings and is therefore in front.
  Tap(Vec2(300, 250));
  EXPECT_EQ(stick->downs, 2);
  EXPECT_EQ(logic->clicks, 0);
}

TEST_F(Widgets, ATapOnAnImageWithAClickHandlerIsAClick) {
  auto* sw = world.scene().Find("/Canvas/Switch")->GetComponent<Tappable>();
  // Canvas units 80 x 80 make 160 pixels, so the switch reaches from (920, 1760) to (1080, 1920)
  // and holds this point.
  Tap(Vec2(1050, 1890));
  EXPECT_EQ(sw->taps, 1);
  // Hidden widgets take nothing.
  world.scene().Find("/Canvas/Switch")->SetActive(false);
  Tap(Vec2(1050, 1890));
  // The count from the first tap is unchanged, so the second one did not arrive.
  EXPECT_EQ(sw->taps, 1);
}

TEST_F(Widgets, CanvasGroupOpacityMultipliesThroughChildren) {
  // Two nested groups of 0.5 each; the label adds no factor of its own.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*world.scene().Find("/Canvas/Faded/Inner")), 0.25f);
}

TEST(Slider, ValueStaysBetweenMinimumAndMaximum) {
  // Built without a scene or a rectangle, so the clamping is tested by itself. The minimum is
  // never set and stays at 0, as the result for -5 shows.
  Slider s;
  s.SetMaxValue(7200);
  s.SetValue(9000);
  EXPECT_EQ(s.value(), 7200);
  s.SetValue(-5);
  EXPECT_EQ(s.value(), 0);
  s.SetValue(5000);
  // Lowering the maximum must pull the value down at once, from 5000 to 100, without another
  // SetValue.
  s.SetMaxValue(100);
  EXPECT_EQ(s.value(), 100);
}

}  // namespace

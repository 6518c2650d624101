// The touch joystick: placement under the finger, the value, release, and the value event.
#include "game/hero/TouchDynamicJoystick.h"

#include <gtest/gtest.h>

#include "game/hero/HeroMovement.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "support/TestWorld.h"

using namespace platform;
using game::TouchDynamicJoystick;
using testing_support::TestWorld;

namespace {

// Screen 1080 x 1920 at scale factor 2: the joystick's element covers the lower half.
std::string JoystickScene(const std::string& extra = "", bool camera = true) {
  // The stick's element is 540 x 480 canvas units from the bottom-left corner, which at scale
  // factor 2 is 1080 x 960 pixels. The ring is a sibling rather than a child, so moving the stick
  // does not carry it along, and it takes no raycasts, so it cannot catch the press itself. The
  // extra text lands straight after the JoystickValue list, so it must begin with a comma. Without
  // the camera the TargetCamera key is left out altogether, not set to an empty path.
  return R"({
  "assets": {"sprites": {"Knob": {"shape": "circle"}, "Ring": {"shape": "ring"}}},
  "objects": [
    {"name": "Cam", "components": [{"class": "Camera"}]},
    {"name": "Hero", "components": [{"class": "HeroMovement"}]},
    {"name": "UI", "components": [{"class": "Canvas", "scaleFactor": 2}], "children": [
      {"name": "Ring", "components": [{"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 60]},
                                      {"class": "Image", "sprite": "Ring", "raycastTarget": false}]},
      {"name": "Stick", "components": [
        {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [540, 480]},
        {"class": "CanvasGroup", "alpha": 0.8}, {"class": "Image", "color": [1, 1, 1, 0.1]},
        {"class": "TouchDynamicJoystick", )" +
         std::string(camera ? R"("TargetCamera": "/Cam", )" : "") +
         R"("JoystickKnobImage": "Knob", "JoystickBackImage": "/UI/Ring", "canvas": "/UI", "MaxRange": 1.5,
         "JoystickValue": [{"target": "/Hero", "operation": "GetMovementVector"}])" +
         extra + R"(}]}]}
  ]})";
}

// Loads the scene on demand instead of in SetUp, because the tests need different joystick
// settings in the JSON.
class Joystick : public ::testing::Test {
 protected:
  // The step after loading gives the joystick a frame to set itself up before a test sends the
  // first press.
  void Start(const std::string& scene = JoystickScene()) {
    ASSERT_TRUE(world.Load(scene)) << world.lastError;
    world.Step();
    stick = world.scene().FindObjectOfType<TouchDynamicJoystick>();
    hero = world.scene().FindObjectOfType<game::HeroMovement>();
  }
  // Takes canvas units and doubles them into the pixels the input queue expects, matching the
  // scene's scale factor. Each event gets a frame of its own, so a press and a drag are never
  // handled in the same step.
  void Pointer(PointerEvent::Kind kind, Vec2 canvasPoint) {
    world.engine.input().Push({kind, canvasPoint * 2.0f});
    world.Step();
  }
  Vec2 Anchored(const char* path) { return world.scene().Find(path)->GetComponent<UIRect>()->anchoredPosition; }
  bool Shown(const char* path) { return world.scene().Find(path)->activeInHierarchy(); }
  float Opacity() { return world.scene().Find("/UI/Stick")->GetComponent<CanvasGroup>()->alpha; }

  TestWorld world;
  TouchDynamicJoystick* stick = nullptr;
  game::HeroMovement* hero = nullptr;
};

TEST_F(Joystick, APressPlacesItUnderTheFingerAndADragSetsTheValue) {
  Start();
  EXPECT_FALSE(Shown("/UI/Ring"));
  EXPECT_FALSE(Shown("/UI/Stick/DynamicJoystickKnob"));
  Pointer(PointerEvent::Kind::Down, Vec2(150, 100));  // pixel (300, 200)
  // Ring and stick are both anchored to the canvas's bottom-left corner, so their anchored
  // positions can be compared directly with the canvas point pressed.
  EXPECT_EQ(Anchored("/UI/Ring"), Vec2(150, 100));
  EXPECT_EQ(Anchored("/UI/Stick"), Vec2(150, 100));
  // The value is measured from the point of the press, so it stays zero until the finger moves.
  EXPECT_EQ(stick->_joystickValue, Vec2(0, 0));
  EXPECT_TRUE(Shown("/UI/Ring"));
  EXPECT_TRUE(Shown("/UI/Stick/DynamicJoystickKnob"));
  EXPECT_FLOAT_EQ(Opacity(), 0.5f);

  // Offsets count from the press at (150, 100) and are held to MaxRange, 1.5. Moving 3 to the
  // right is cut to 1.5, giving value 1 and x 151.5. Moving (3, 3) is about 4.24 long and is cut
  // along its direction to 1.06066 on each axis, so the value keeps length 1. Moving 0.75 stays
  // inside the range and gives 0.75 / 1.5 = 0.5.
  struct Case {
    Vec2 to, value, element;
  } cases[] = {
      {{153, 100}, {1, 0}, {151.5f, 100}},
      {{153, 103}, {0.70710677f, 0.70710677f}, {151.06066f, 101.06066f}},
      {{150.75f, 100}, {0.5f, 0}, {150.75f, 100}},
  };
  for (const Case& c : cases) {
    Pointer(PointerEvent::Kind::Move, c.to);
    EXPECT_NEAR(stick->_joystickValue.x, c.value.x, 1e-4f);
    EXPECT_NEAR(stick->_joystickValue.y, c.value.y, 1e-4f);
    EXPECT_NEAR(Anchored("/UI/Stick").x, c.element.x, 1e-3f);
    EXPECT_NEAR(Anchored("/UI/Stick").y, c.element.y, 1e-3f);
    // The event hands the value over every frame.
    world.Step();
    EXPECT_EQ(hero->moveVector, stick->_joystickValue);
  }
}

TEST_F(Joystick, AReleaseHidesItZeroesTheValueAndRestoresItsPlace) {
  Start();
  Pointer(PointerEvent::Kind::Down, Vec2(150, 100));
  Pointer(PointerEvent::Kind::Move, Vec2(153, 100));
  world.Step();
  EXPECT_EQ(hero->moveVector, Vec2(1, 0));
  Pointer(PointerEvent::Kind::Up, Vec2(153, 100));
  EXPECT_EQ(stick->_joystickValue, Vec2(0, 0));
  EXPECT_FALSE(Shown("/UI/Ring"));
  EXPECT_FALSE(Shown("/UI/Stick/DynamicJoystickKnob"));
  // Back to the alpha the scene sets, in place of the 0.5 shown while pressed.
  EXPECT_FLOAT_EQ(Opacity(), 0.8f);
  EXPECT_EQ(Anchored("/UI/Stick"), Vec2(0, 0));
  // The joystick's own value is already zero; the extra frame lets the event carry that zero to
  // the hero, who would otherwise run on.
  world.Step();
  EXPECT_EQ(hero->moveVector, Vec2(0, 0));
}

// With both flags off the event is not sent, so the hero keeps a zero vector despite the drag.
// With only the vertical flag off it is still sent, and y comes through unchanged at about 0.707.
TEST_F(Joystick, TheAxisFlagsGateTheEventButNeverZeroAnAxis) {
  Start(JoystickScene(R"(, "HorizontalAxisEnabled": false, "VerticalAxisEnabled": false)"));
  Pointer(PointerEvent::Kind::Down, Vec2(150, 100));
  Pointer(PointerEvent::Kind::Move, Vec2(153, 103));
  world.Step();
  EXPECT_EQ(hero->moveVector, Vec2(0, 0));

  TestWorld other;
  ASSERT_TRUE(other.Load(JoystickScene(R"(, "VerticalAxisEnabled": false)")));
  other.Step();
  // These are raw pixels: (300, 200) is canvas point (150, 100), and the move to (306, 206) is the
  // same (3, 3) drag as above.
  other.engine.input().Push({PointerEvent::Kind::Down, Vec2(300, 200)});
  other.Step();
  other.engine.input().Push({PointerEvent::Kind::Move, Vec2(306, 206)});
  other.Step(2);
  const Vec2 v = other.scene().FindObjectOfType<game::HeroMovement>()->moveVector;
  EXPECT_GT(v.y, 0.7f);
}

TEST_F(Joystick, WithoutATargetCameraSetUpFailsWithItsMessage) {
  ::testing::internal::CaptureStderr();
  // Set-up runs inside Start, so stderr has to be captured before this call. The scene itself
  // still loads without the camera; the failure shows only as a logged message.
  Start(JoystickScene("", false));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("TouchJoystick : you have to set a target camera"), std::string::npos) << log;
}

// Needs no scene, as the result depends only on the argument and MaxRange. With a range of 2, 1
// gives 0.5, while -3 would give -1.5 and is held at -1. A range of zero gives 0 instead of a
// division by zero.
TEST(JoystickValue, EvaluateGivesTheSignedFractionOfTheRange) {
  TouchDynamicJoystick j;
  j.MaxRange = 2.0f;
  EXPECT_FLOAT_EQ(j.EvaluateInputValue(1.0f), 0.5f);
  EXPECT_FLOAT_EQ(j.EvaluateInputValue(-3.0f), -1.0f);
  EXPECT_FLOAT_EQ(j.EvaluateInputValue(0.0f), 0.0f);
  j.MaxRange = 0.0f;
  EXPECT_FLOAT_EQ(j.EvaluateInputValue(1.0f), 0.0f);
}

}  // namespace

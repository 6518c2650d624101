// The joystick's area follows the window's shape: a thumb anywhere on the lower half steers, in
// portrait, in landscape and on a tablet.
#include <gtest/gtest.h>

#include "game/hero/TouchDynamicJoystick.h"
#include "platform/input/PointerInput.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct Shape {
  int width;
  int height;
};

class JoystickArea : public ::testing::TestWithParam<Shape> {};

TEST_P(JoystickArea, AThumbAnywhereOnTheLowerHalfSteers) {
  const Shape shape = GetParam();
  const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
  // Near each corner of the lower half, and its middle; each press drags to the right by a tenth of the height.
  for (const Vec2 at : {Vec2(0.04f * w, 0.04f * h), Vec2(0.96f * w, 0.04f * h), Vec2(0.96f * w, 0.46f * h),
                        Vec2(0.04f * w, 0.46f * h), Vec2(0.5f * w, 0.25f * h)}) {
    TestWorld world;
    world.engine.input().SetScreenSize(shape.width, shape.height);
    world.prefs.WriteInt("TutorialEnd", 1);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    world.Step(2);
    world.scene().Find("/UI/Menu/StartButton")->GetComponent<Button>()->Click();
    world.Step(120);
    auto* joystick = world.scene().Find("/UI/GameUI/Joystick")->GetComponent<game::TouchDynamicJoystick>();
    ASSERT_TRUE(joystick);
    world.engine.input().Push({PointerEvent::Kind::Down, at});
    world.Step();
    world.engine.input().Push({PointerEvent::Kind::Move, at + Vec2(0.1f * h, 0.0f)});
    world.Step();
    EXPECT_GT(joystick->_joystickValue.x, 0.5f) << shape.width << "x" << shape.height << " at " << at.x << "," << at.y;
    world.engine.input().Push({PointerEvent::Kind::Up, at});
    world.Step();
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, JoystickArea, ::testing::Values(Shape{540, 960}, Shape{960, 540}, Shape{1536, 2048}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace

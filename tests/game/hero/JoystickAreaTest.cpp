// The joystick's area follows the window's shape: a thumb anywhere on the lower half steers, in
// portrait, in landscape and on a tablet.
#include <gtest/gtest.h>

#include "game/hero/TouchDynamicJoystick.h"
#include "support/ShippedArena.h"

using namespace platform;
using testing_support::ScreenShape;
using testing_support::TestWorld;

namespace {

class JoystickArea : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(JoystickArea, AThumbAnywhereOnTheLowerHalfSteers) {
  const ScreenShape shape = GetParam();
  const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
  // Near each corner of the lower half, and its middle; each press drags to the right by a tenth
  // of the height.
  for (const Vec2 at : {Vec2(0.04f * w, 0.04f * h), Vec2(0.96f * w, 0.04f * h), Vec2(0.96f * w, 0.46f * h),
                        Vec2(0.04f * w, 0.46f * h), Vec2(0.5f * w, 0.25f * h)}) {
    TestWorld world;
    ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, shape.width, shape.height, false));
    ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Menu/StartButton", 120));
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

INSTANTIATE_TEST_SUITE_P(Shapes, JoystickArea, testing_support::kScreenShapes, testing_support::ShapeName);

}  // namespace

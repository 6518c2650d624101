// The shipped arena at a chosen screen size (the phone's, a tall phone's, the landscape's, the
// tablet's) for the tests of what follows the window's shape, with taps on widgets the way a finger
// gives them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/input/PointerInput.h"
#include "platform/ui/UIRect.h"
#include "support/TestWorld.h"

namespace testing_support {

struct ScreenShape {
  int width;
  int height;
};

// Portrait phone, a tall narrow phone, landscape phone, tablet, a landscape tablet and two small
// odd windows.
inline const auto kScreenShapes =
    ::testing::Values(ScreenShape{540, 960}, ScreenShape{360, 800}, ScreenShape{960, 540}, ScreenShape{1536, 2048},
                      ScreenShape{1600, 1200}, ScreenShape{320, 480}, ScreenShape{400, 400});

// "960x540", to name a parameterised case.
inline std::string ShapeName(const ::testing::TestParamInfo<ScreenShape>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Loads the shipped scene on a screen of that size: a first run (the tutorial) or a later one.
inline void LoadShippedArena(TestWorld& world, int width, int height, bool firstRun) {
  world.engine.input().SetScreenSize(width, height);
  if (!firstRun) world.prefs.WriteInt("TutorialEnd", 1);
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  world.Step(2);
}

// A finger down and up on the centre of a widget, then a few frames for what it does.
inline void TapWidget(TestWorld& world, const std::string& path, int framesAfter = 3) {
  platform::SceneObject* o = world.scene().Find(path);
  ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not on the screen";
  const platform::Vec2 at = o->GetComponent<platform::UIRect>()->PixelRect().center();
  world.engine.input().Push({platform::PointerEvent::Kind::Down, at});
  world.Step();
  world.engine.input().Push({platform::PointerEvent::Kind::Up, at});
  world.Step(framesAfter);
}

}  // namespace testing_support

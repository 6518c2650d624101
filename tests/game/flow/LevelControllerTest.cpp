/*
 * Loads a flow scene with a stored level of 2 and checks that the matching environment is active
 * and its sky, fog and reflection values have reached the render settings. The level is written
 * before the load because the scene is dressed from the stored value while it starts. It then
 * calls for the next level twice and follows the stored number.
 */
#include "game/flow/LevelController.h"

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"
#include "platform/render/RenderSettings.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::FlowScene;
using testing_support::TestWorld;

namespace {

TEST(LevelController, DressesTheArenaInTheSavedEnvironment) {
  TestWorld world;
  world.prefs.WriteInt("Level", 2);
  ASSERT_TRUE(world.Load(FlowScene())) << world.lastError;
  world.Step();
  EXPECT_TRUE(world.scene().Find("/Env2")->activeInHierarchy());
  EXPECT_FALSE(world.scene().Find("/Env1")->activeInHierarchy());
  const auto& v = RenderSettings::Of(world.scene()).values;
  EXPECT_TRUE(v.fog);
  EXPECT_EQ(v.skybox.get(), world.scene().FindAsset("Sky2"));
  EXPECT_FLOAT_EQ(v.fogStartDistance, 12.0f);
  EXPECT_FLOAT_EQ(v.fogEndDistance, 52.0f);
  EXPECT_FLOAT_EQ(v.reflectionIntensity, 2.5f);
  EXPECT_FLOAT_EQ(v.fogColor.r, 0.2f);
  // The change acts at the next load; this scene keeps its environment.
  auto* levels = world.scene().FindObjectOfType<game::LevelController>();
  levels->ChangeLevel();
  EXPECT_EQ(world.prefs.ReadInt("Level"), 3);
  // The stored level runs from 0 to 3, so a change from 3 wraps to 0, while numberOfLevel still
  // holds the 2 this scene was loaded with.
  levels->ChangeLevel();
  EXPECT_EQ(world.prefs.ReadInt("Level"), 0);
  EXPECT_EQ(levels->numberOfLevel, 2);
}

}  // namespace

// Screen-point rays through the main camera, cast into the physics.
#include <gtest/gtest.h>

#include "platform/engine/ScreenRaycast.h"
#include "platform/physics/Collider.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

TEST(ScreenRaycast, CastsTheMainCamerasRayThroughAScreenPoint) {
  EngineWorld world;
  // From (0, 10, -10), pitched down 45 degrees, the camera looks along (0, -1, 1) and meets the
  // origin after about 14 m, well within the 100 m of the casts.
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "Cam", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [{"class": "Camera", "fieldOfView": 60}]},
      {"name": "Target", "layer": 4, "components": [{"class": "BoxCollider", "size": [1, 1, 1]}]}]})"))
      << world.lastError;
  world.Step();
  RaycastHit hit;
  // The centre of the screen looks at the origin, where the box stands.
  ASSERT_TRUE(ScreenRaycast(world.scene(), Vec2(540, 960), 100, 1 << 4, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Target");
  // The same ray with only the bit for layer 5 set: the box is on layer 4, so the mask alone makes
  // it miss.
  EXPECT_FALSE(ScreenRaycast(world.scene(), Vec2(540, 960), 100, 1 << 5, hit));
  // The mask is right again, but the point is near a corner of the screen, where the ray passes
  // the small box by.
  EXPECT_FALSE(ScreenRaycast(world.scene(), Vec2(10, 1900), 100, 1 << 4, hit));
}

TEST(ScreenRaycast, WithoutAMainCameraHitsNothing) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Target", "components": [{"class": "BoxCollider"}]}]})")) << world.lastError;
  world.Step();
  RaycastHit hit;
  // A mask of -1 has all its bits set, so the layer cannot be why nothing is hit.
  EXPECT_FALSE(ScreenRaycast(world.scene(), Vec2(540, 960), 100, -1, hit));
}

}  // namespace

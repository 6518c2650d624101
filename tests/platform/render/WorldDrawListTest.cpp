// The world's part of the draw list, read without GL: the sky, the camera's view and fog, and
// the meshes with their world matrices and materials.
#include <gtest/gtest.h>

#include "platform/render/DrawList.h"
#include "platform/render/WorldDrawList.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

constexpr const char* kScene = R"({
  "assets": {"materials": {"Sky": {"color": [0.2, 0.3, 0.4, 1]}, "Lava": {"color": [1, 0.5, 0, 1], "emission": [0.3, 0.1, 0, 1]}}},
  "renderSettings": {"skybox": "Sky", "fog": true, "fogStartDistance": 5, "fogEndDistance": 50, "reflectionIntensity": 0.5},
  "objects": [
    {"name": "Cam", "position": [0, 3, -10], "components": [{"class": "Camera"}]},
    {"name": "Rock", "position": [4, 0, 0], "scale": [2, 2, 2],
     "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [1, 3, 1], "offset": [0, 0.5, 0], "material": "Lava"}],
     "children": [{"name": "Pebble", "position": [1, 0, 0], "components": [{"class": "MeshRenderer"}]}]},
    {"name": "Ghost", "components": [{"class": "MeshRenderer", "enabled": false}]},
    {"name": "Stored", "active": false, "components": [{"class": "MeshRenderer"}]}
  ]
})";

TEST(WorldDrawList, MeshesCarryTheirWorldMatrixAndMaterialInSceneOrder) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(kScene)) << world.lastError;
  world.Step();
  DrawList list;
  BuildWorldDrawList(world.scene(), 540, 960, list);
  EXPECT_EQ(list.width, 540);
  EXPECT_EQ(list.height, 960);
  EXPECT_EQ(list.clearColor, Color(0.2f, 0.3f, 0.4f, 1.0f));
  ASSERT_TRUE(list.view.present);
  EXPECT_EQ(list.view.eye, Vec3(0, 3, -10));
  EXPECT_TRUE(list.view.fog);
  EXPECT_EQ(list.view.fogEnd, 50.0f);
  EXPECT_FLOAT_EQ(list.view.ambient, 0.4f);

  // Disabled renderers and inactive objects draw nothing.
  ASSERT_EQ(list.meshes.size(), 2u);
  const MeshDraw& rock = list.meshes[0];
  EXPECT_EQ(rock.source, world.scene().Find("/Rock"));
  EXPECT_EQ(rock.mesh, "sphere");
  EXPECT_EQ(rock.color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(rock.emission, Color(0.3f, 0.1f, 0, 1));
  // The unit mesh's top goes to the object's place, plus the offset, plus half the size, all scaled.
  const Vec4 top = rock.model * Vec4(0, 0.5f, 0, 1);
  EXPECT_NEAR(glm::length(Vec3(top) - Vec3(4, 0 + 2 * (0.5f + 1.5f), 0)), 0.0f, 1e-5f);
  // Without a material: plain grey, through the parent's matrix.
  const MeshDraw& pebble = list.meshes[1];
  EXPECT_EQ(pebble.mesh, "box");
  EXPECT_EQ(pebble.color, Color(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_NEAR(glm::length(Vec3(pebble.model * Vec4(0, 0, 0, 1)) - Vec3(6, 0, 0)), 0.0f, 1e-5f);

  // A list is rebuilt from nothing: without a camera, only the sky.
  world.scene().Find("/Cam")->SetActive(false);
  BuildWorldDrawList(world.scene(), 540, 960, list);
  EXPECT_FALSE(list.view.present);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(list.clearColor, Color(0.2f, 0.3f, 0.4f, 1.0f));
}

}  // namespace

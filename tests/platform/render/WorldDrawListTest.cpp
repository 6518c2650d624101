// The world's part of the draw list, read without GL: the sky, the camera's view, sun and fog,
// the meshes with their world matrices and materials, in batches of one kind, decals last and in
// their order, what the camera cannot see left out.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldDrawList.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

constexpr const char* kScene = R"({
  "assets": {"materials": {"Sky": {"color": [0.2, 0.3, 0.4, 1]}, "Lava": {"color": [1, 0.5, 0, 1], "emission": [0.3, 0.1, 0, 1]}}},
  "renderSettings": {"skybox": "Sky", "fog": true, "fogStartDistance": 5, "fogEndDistance": 50, "reflectionIntensity": 0.5,
                     "ambientColor": [0.5, 0.5, 0.5, 1], "sunDirection": [0, -2, 0], "shadows": true},
  "objects": [
    {"name": "Cam", "position": [0, 3, -20], "components": [{"class": "Camera"}]},
    {"name": "Rock", "position": [4, 0, 0], "scale": [2, 2, 2],
     "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [1, 3, 1], "offset": [0, 0.5, 0], "material": "Lava"}],
     "children": [{"name": "Pebble", "position": [1, 0, 0], "components": [{"class": "MeshRenderer"}]}]},
    {"name": "Ghost", "components": [{"class": "MeshRenderer", "enabled": false}]},
    {"name": "Stored", "active": false, "components": [{"class": "MeshRenderer"}]}
  ]
})";

// A scene loaded and woken, and its world draw list at 540 x 960 unless told otherwise.
class Built : public ::testing::Test {
 protected:
  void Load(const char* json) {
    ASSERT_TRUE(world.Load(json)) << world.lastError;
    world.Step();
    Rebuild();
  }
  void Rebuild() { BuildWorldDrawList(world.scene(), width, height, list); }

  int width = 540, height = 960;
  EngineWorld world;
  DrawList list;
};

const MeshDraw* DrawOf(const DrawList& list, const SceneObject* source) {
  for (const MeshDraw& d : list.meshes) {
    if (d.source == source) return &d;
  }
  return nullptr;
}

using WorldDrawList = Built;

TEST_F(WorldDrawList, MeshesCarryTheirWorldMatrixAndMaterial) {
  Load(kScene);
  EXPECT_EQ(list.width, 540);
  EXPECT_EQ(list.height, 960);
  EXPECT_EQ(list.clearColor, Color(0.2f, 0.3f, 0.4f, 1.0f));
  ASSERT_TRUE(list.view.present);
  EXPECT_EQ(list.view.eye, Vec3(0, 3, -20));
  EXPECT_TRUE(list.view.fog);
  EXPECT_EQ(list.view.fogEnd, 50.0f);
  // The fog's share goes by the depth along the view, wherever across the view the point lies;
  // without fog there is none anywhere.
  const auto fogAt = [&](Vec3 p) { return glm::dot(list.view.fogRow, Vec4(p, 1.0f)); };
  EXPECT_NEAR(fogAt(Vec3(0, 3, -15)), 0.0f, 1e-4f);
  EXPECT_NEAR(fogAt(Vec3(2, 1, 7.5f)), 0.5f, 1e-4f);
  EXPECT_NEAR(fogAt(Vec3(-7, 0, 30)), 1.0f, 1e-4f);
  RenderSettings::Of(world.scene()).values.fog = false;
  Rebuild();
  EXPECT_LT(fogAt(Vec3(0, 3, 500)), 0.0f);
  RenderSettings::Of(world.scene()).values.fog = true;
  Rebuild();
  EXPECT_NEAR(list.view.ambient.r, 0.45f, 1e-6f);  // brightened a little by the reflections
  EXPECT_EQ(list.view.sunDirection, Vec3(0, -1, 0));
  EXPECT_TRUE(list.view.shadows);

  // Disabled renderers and inactive objects draw nothing.
  ASSERT_EQ(list.meshes.size(), 2u);
  const MeshDraw* rock = DrawOf(list, world.scene().Find("/Rock"));
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->mesh, "sphere");
  EXPECT_EQ(rock->color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(rock->emission, Color(0.3f, 0.1f, 0, 1));
  // The unit mesh's top goes to the object's place, plus the offset, plus half the size, all scaled.
  const Vec4 top = rock->model * Vec4(0, 0.5f, 0, 1);
  EXPECT_NEAR(glm::length(Vec3(top) - Vec3(4, 0 + 2 * (0.5f + 1.5f), 0)), 0.0f, 1e-5f);
  // Without a material: plain grey, through the parent's matrix.
  const MeshDraw* pebble = DrawOf(list, world.scene().Find("/Rock/Pebble"));
  ASSERT_NE(pebble, nullptr);
  EXPECT_EQ(pebble->mesh, "box");
  EXPECT_EQ(pebble->color, Color(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_NEAR(glm::length(Vec3(pebble->model * Vec4(0, 0, 0, 1)) - Vec3(6, 0, 0)), 0.0f, 1e-5f);

  // The shadow map's box holds what the camera looks at.
  const Vec4 clip = list.view.lightViewProjection * Vec4(4, 0, 0, 1);
  EXPECT_LT(std::abs(clip.x), 1.0f);
  EXPECT_LT(std::abs(clip.y), 1.0f);
  EXPECT_LT(std::abs(clip.z), 1.0f);

  // A list is rebuilt from nothing: without a camera, only the sky.
  world.scene().Find("/Cam")->SetActive(false);
  Rebuild();
  EXPECT_FALSE(list.view.present);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_TRUE(list.batches.empty());
  EXPECT_EQ(list.clearColor, Color(0.2f, 0.3f, 0.4f, 1.0f));
}

// A ground, figures of mixed kinds, and three decals on the ground given out of order.
constexpr const char* kArena = R"({
  "objects": [
    {"name": "Cam", "position": [0, 10, -15], "rotation": [35, 0, 0], "components": [{"class": "Camera"}]},
    {"name": "Ground", "components": [{"class": "MeshRenderer", "mesh": "box", "size": [40, 1, 40], "offset": [0, -0.5, 0]}]},
    {"name": "Blast", "components": [{"class": "MeshRenderer", "mesh": "disc", "size": [4, 1, 4], "decal": true, "decalOrder": 2}]},
    {"name": "A", "position": [1, 0, 0], "components": [{"class": "MeshRenderer", "mesh": "capsule"}],
     "children": [{"name": "Head", "components": [{"class": "MeshRenderer", "mesh": "sphere"}]}]},
    {"name": "Puddle", "components": [{"class": "MeshRenderer", "mesh": "disc", "size": [3, 1, 3], "decal": true, "decalOrder": 1}]},
    {"name": "B", "position": [-1, 0, 0], "components": [{"class": "MeshRenderer", "mesh": "capsule"}],
     "children": [{"name": "Head", "components": [{"class": "MeshRenderer", "mesh": "sphere"}]}]},
    {"name": "Tint", "position": [0, 0.01, 0], "components": [{"class": "MeshRenderer", "mesh": "disc", "size": [30, 1, 30], "decal": true}]},
    {"name": "Behind", "position": [0, 10, -40], "components": [{"class": "MeshRenderer", "mesh": "sphere"}]},
    {"name": "Glow", "position": [0, 1, 2], "components": [{"class": "MeshRenderer", "mesh": "sphere", "castShadows": false}]}
  ]
})";

struct ExpectedBatch {
  const char* mesh;
  size_t first, count;
  bool decal, castsShadow;
  int segments;
};

void ExpectBatches(const std::vector<MeshBatch>& batches, const std::vector<ExpectedBatch>& expected) {
  ASSERT_EQ(batches.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batches[i].mesh, expected[i].mesh);
    EXPECT_EQ(batches[i].first, expected[i].first);
    EXPECT_EQ(batches[i].count, expected[i].count);
    EXPECT_EQ(batches[i].decal, expected[i].decal);
    EXPECT_EQ(batches[i].castsShadow, expected[i].castsShadow);
    EXPECT_EQ(batches[i].segments, expected[i].segments);
  }
}

std::vector<std::string> Names(const DrawList& list) {
  std::vector<std::string> out;
  for (const MeshDraw& d : list.meshes) out.push_back(d.source->name);
  return out;
}

TEST_F(WorldDrawList, SolidsComeInBatchesOfOneKindThenDecalsInTheirOrderAndUnseenMeshesAreLeftOut) {
  width = 1080;
  height = 1920;
  Load(kArena);
  // Solids by kind, each kind in the scene's order, those casting no shadow after the others; the
  // decals after them, lowest order first; the sphere behind the camera is not drawn.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Ground", "A", "B", "Head", "Head", "Glow", "Tint", "Puddle", "Blast"}));
  EXPECT_EQ(list.view.culled, 1u);
  // The figures, about fifty pixels across in this window, are drawn with the middle detail.
  ExpectBatches(list.batches, {{"box", 0, 1, false, true, kFullSegments},
                               {"capsule", 1, 2, false, true, kMidSegments},
                               {"sphere", 3, 2, false, true, kMidSegments},
                               {"sphere", 5, 1, false, false, kMidSegments},
                               {"disc", 6, 3, true, false, kFullSegments}});
  // Decals float a little above what they lie on; solids stay where they are.
  EXPECT_NEAR(list.meshes[7].model[3].y, 0.02f, 1e-6f);
  EXPECT_NEAR(list.meshes[6].model[3].y, 0.03f, 1e-6f);
  EXPECT_EQ(list.meshes[1].model[3].y, 0.0f);
}

// Casters big and small near where the camera looks, and one far off: in the camera's view but
// outside the sun's box around the gaze.
constexpr const char* kCasters = R"({
  "renderSettings": {"shadows": true, "shadowDistance": 20},
  "objects": [
    {"name": "Cam", "position": [0, 10, -15], "rotation": [35, 0, 0], "components": [{"class": "Camera"}]},
    {"name": "Big", "position": [2, 2, 0], "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [12, 12, 12]}]},
    {"name": "Crate", "position": [1, 0.5, -2], "components": [{"class": "MeshRenderer", "mesh": "box"}]},
    {"name": "Small", "position": [-2, 0.5, 0], "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [3, 3, 3]}]},
    {"name": "Far", "position": [0, 1.5, 60], "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [3, 3, 3]}]},
    {"name": "Pebble", "position": [0, 0.2, 2], "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [0.3, 0.3, 0.3]}]}
  ]
})";

TEST_F(WorldDrawList, SmallRoundMeshesAreDrawnOrCastCoarselyAndWhatFallsOutsideTheSunsBoxCastsNothing) {
  width = 1080;
  height = 1920;
  Load(kCasters);
  // Within a kind's casters the coarser ones first: the pebble, a few pixels and a texel across,
  // is drawn tiny and cast crudely, the small sphere only cast coarsely; the far sphere, about
  // fifty pixels across, is drawn with the middle detail but casts nothing.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Crate", "Pebble", "Small", "Big", "Far"}));
  EXPECT_EQ(list.view.culled, 0u);
  ExpectBatches(list.shadowBatches, {{"box", 0, 1, false, true, kFullSegments},
                                     {"sphere", 1, 1, false, true, kCrudeSegments},
                                     {"sphere", 2, 1, false, true, kCoarseSegments},
                                     {"sphere", 3, 1, false, true, kFullSegments}});
  ExpectBatches(list.batches, {{"box", 0, 1, false, true, kFullSegments},
                               {"sphere", 1, 1, false, true, kTinySegments},
                               {"sphere", 2, 2, false, true, kFullSegments},
                               {"sphere", 4, 1, false, false, kMidSegments}});
  // In a window three times as tall everything spans three times the pixels: the pebble is drawn
  // with the middle detail, still cast crudely, the far sphere in full.
  BuildWorldDrawList(world.scene(), 3240, 5760, list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Crate", "Pebble", "Small", "Big", "Far"}));
  ExpectBatches(list.batches, {{"box", 0, 1, false, true, kFullSegments},
                               {"sphere", 1, 1, false, true, kMidSegments},
                               {"sphere", 2, 2, false, true, kFullSegments},
                               {"sphere", 4, 1, false, false, kFullSegments}});
  EXPECT_EQ(list.shadowBatches[1].segments, kCrudeSegments);
  EXPECT_EQ(list.shadowBatches[2].segments, kCoarseSegments);

  // Sharper shadows over a shorter distance spread the small sphere over more texels: it casts
  // in full, and only the pebble stays crude.
  RenderSettings::Of(world.scene()).values.shadowDistance = 8.0f;
  Rebuild();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Crate", "Pebble", "Big", "Small", "Far"}));
  ASSERT_EQ(list.shadowBatches.size(), 3u);
  EXPECT_EQ(list.shadowBatches[1].segments, kCrudeSegments);
  EXPECT_EQ(list.shadowBatches[1].count, 1u);
  EXPECT_EQ(list.shadowBatches[2].segments, kFullSegments);
  EXPECT_EQ(list.shadowBatches[2].count, 2u);

  // Without shadows nothing casts: a batch of boxes, then the spheres by detail.
  RenderSettings::Of(world.scene()).values.shadows = false;
  Rebuild();
  EXPECT_TRUE(list.shadowBatches.empty());
  ExpectBatches(list.batches, {{"box", 0, 1, false, false, kFullSegments},
                               {"sphere", 1, 1, false, false, kTinySegments},
                               {"sphere", 2, 1, false, false, kMidSegments},
                               {"sphere", 3, 2, false, false, kFullSegments}});
}

// A post just out of the camera's view on its left, under a low sun from that side or the other.
constexpr const char* kPostOutOfView = R"({
  "renderSettings": {"shadows": true, "shadowDistance": 20, "sunDirection": [0.857, -0.514, 0]},
  "objects": [
    {"name": "Cam", "position": [0, 10, -15], "rotation": [35, 0, 0], "components": [{"class": "Camera"}]},
    {"name": "Crate", "position": [0, 0.5, 0], "components": [{"class": "MeshRenderer", "mesh": "box"}]},
    {"name": "Post", "position": [-9, 1, 0], "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1, 2, 1]}]},
    {"name": "Glow", "position": [-9, 1, 3], "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1, 2, 1], "castShadows": false}]}
  ]
})";

TEST_F(WorldDrawList, ACasterOutOfViewWhoseShadowFallsInViewIsOnlyCast) {
  Load(kPostOutOfView);
  // The post's shadow reaches into the view: it is cast but not drawn; what casts nothing is left
  // out, as the post is when the sun throws its shadow away from the view.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Crate", "Post"}));
  EXPECT_EQ(list.view.culled, 2u);
  ASSERT_EQ(list.meshes.size(), 2u);
  EXPECT_TRUE(list.meshes[0].drawn);
  EXPECT_FALSE(list.meshes[1].drawn);
  EXPECT_TRUE(list.meshes[1].castsShadow);
  ExpectBatches(list.batches, {{"box", 0, 1, false, true, kFullSegments}});
  ExpectBatches(list.shadowBatches, {{"box", 0, 2, false, true, kFullSegments}});

  RenderSettings::Of(world.scene()).values.sunDirection = Vec3(-0.857f, -0.514f, 0.0f);
  Rebuild();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Crate"}));
  EXPECT_EQ(list.view.culled, 2u);
}

TEST_F(WorldDrawList, TheDrawnRenderersFollowEnablingHidingDestroyingAndCloning) {
  Load(kArena);
  Scene& scene = world.scene();
  auto count = [&] {
    Rebuild();
    return list.meshes.size();
  };
  ASSERT_EQ(count(), 9u);
  scene.Find("/A")->GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_EQ(count(), 8u);
  scene.Find("/B")->SetActive(false);  // the figure and its head
  EXPECT_EQ(count(), 6u);
  scene.Find("/A")->GetComponent<MeshRenderer>()->SetEnabled(true);
  scene.Find("/B")->SetActive(true);
  EXPECT_EQ(count(), 9u);
  scene.Instantiate(*scene.Find("/A"), Vec3(2, 0, 0), Quat(1, 0, 0, 0));
  EXPECT_EQ(count(), 11u);
  // Destroyed: gone from the list at once, before the end of the frame frees it.
  scene.Destroy(*scene.Find("/A"));
  EXPECT_EQ(count(), 9u);
  world.Step();
  EXPECT_EQ(count(), 9u);
}

}  // namespace

// A ground disc 60 m across with a sphere standing on it, lit from the side.
constexpr const char* kGroundAndCaster = R"({
  "renderSettings": {"sunDirection": [1, -1, 0], "shadows": true},
  "objects": [
    {"name": "Cam", "position": [0, 6, -12], "rotation": [25, 0, 0], "components": [{"class": "Camera"}]},
    {"name": "Ground", "components": [{"class": "MeshRenderer", "mesh": "disc", "size": [60, 1, 60], "decal": true}]},
    {"name": "Ball", "position": [0, 1, 0], "components": [{"class": "MeshRenderer", "mesh": "sphere"}]}
  ]
})";

bool InAPatch(const DrawList& list, float x, float z) {
  for (const Vec4& p : list.groundShadowPatches) {
    if (x >= p.x && x <= p.z && z >= p.y && z <= p.w) return true;
  }
  return false;
}

TEST_F(WorldDrawList, TheGroundIsLookedUpInTheShadowMapOnlyWhereShadowsCanFallOnIt) {
  Load(kGroundAndCaster);
  const SceneObject* ground = world.scene().Find("/Ground");
  ASSERT_NE(list.shadowedGround, DrawList::kNoGround);
  EXPECT_EQ(list.meshes[list.shadowedGround].source, ground);
  // Under the ball, where its shadow falls (1 m along the sunlight) and its soft edge: in a patch.
  for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 0.0f}, std::pair{1.6f, 0.0f}, std::pair{1.0f, 0.5f}}) {
    EXPECT_TRUE(InAPatch(list, x, z)) << x << ", " << z;
  }
  // Open ground a few metres off: left out.
  for (const auto& [x, z] : {std::pair{-4.0f, 0.0f}, std::pair{5.0f, 0.0f}, std::pair{0.0f, 6.0f}}) {
    EXPECT_FALSE(InAPatch(list, x, z)) << x << ", " << z;
  }

  // Where that cannot be told, every ground pixel is looked up, as before.
  struct Case {
    const char* what;
    void (*change)(Scene&);
  };
  const Case cases[] = {
      {"a low sun", [](Scene& s) { RenderSettings::Of(s).values.sunDirection = Vec3(1.0f, -0.1f, 0.0f); }},
      {"no shadows", [](Scene& s) { RenderSettings::Of(s).values.shadows = false; }},
      {"a ground too small for the shadow", [](Scene& s) { s.Find("/Ground")->GetComponent<MeshRenderer>()->size = Vec3(2.0f); }},
      {"a tilted ground", [](Scene& s) { s.Find("/Ground")->transform().SetEulerAngles(Vec3(10.0f, 0.0f, 0.0f)); }},
      {"a ground that is no disc", [](Scene& s) { s.Find("/Ground")->GetComponent<MeshRenderer>()->mesh = "box"; }},
  };
  for (const Case& c : cases) {
    Load(kGroundAndCaster);
    c.change(world.scene());
    Rebuild();
    EXPECT_EQ(list.shadowedGround, DrawList::kNoGround) << c.what;
    EXPECT_TRUE(list.groundShadowPatches.empty()) << c.what;
  }
}

TEST(CastingModel, OnlyAxesThinnerThanTheLeastAreWidenedAboutTheCentre) {
  // A blade 4 cm by 2 cm by 90 cm, turned and placed somewhere.
  const glm::mat4 place =
      glm::translate(glm::mat4(1.0f), Vec3(3.0f, 1.0f, -2.0f)) * glm::mat4_cast(Euler(Vec3(20.0f, 35.0f, 50.0f)));
  const glm::mat4 blade = place * glm::scale(glm::mat4(1.0f), Vec3(0.04f, 0.9f, 0.02f));
  const glm::mat4 cast = CastingModel(blade, 0.1f);
  const Vec3 lengths(0.1f, 0.9f, 0.1f);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(glm::length(Vec3(cast[axis])), lengths[axis], 1e-5f) << axis;
    EXPECT_NEAR(glm::dot(glm::normalize(Vec3(cast[axis])), glm::normalize(Vec3(blade[axis]))), 1.0f, 1e-5f) << axis;
  }
  EXPECT_EQ(cast[3], blade[3]);
  // What is thick enough casts as it is.
  const glm::mat4 ball = place * glm::scale(glm::mat4(1.0f), Vec3(0.5f));
  EXPECT_EQ(CastingModel(ball, 0.1f), ball);
}

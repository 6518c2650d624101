// Arrows: damage at the first contact, marks doubling it, sticking and removal.
#include "game/hero/ArrowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/boss/BossController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::ArrowController;
using testing_support::TestWorld;

namespace {

// An arrow fired along +z at a boss body (layer 8) behind a mark (layer 13), or at a wall.
constexpr const char* kRange = R"({
  "physics": {"gravity": [0, 0, 0]},
  "templates": [{"name": "Arrow", "layer": 12, "components": [
      {"class": "RigidBody", "mass": 0.1, "continuousCollision": true},
      {"class": "MeshCollider", "mesh": "box", "size": [0.1, 0.1, 0.8], "isTrigger": true},
      {"class": "ArrowController", "delayToDestroy": 2, "layerMaskToDamage": 256, "layerMaskMark": 8192, "velocityMultiplier": 0.1}],
    "children": [{"name": "Trail"}]}],
  "objects": [
    {"name": "Boss", "layer": 8, "position": [0, 0, 10], "components": [
      {"class": "CapsuleCollider", "radius": 1, "height": 4},
      {"class": "BossController", "healthPointSlider": "/Bar", "otherSkinsBoss": [{}], "skins": ["/Boss/Model"]}], "children": [{"name": "Model"}]},
    {"name": "Bar", "components": [{"class": "Slider", "minValue": 0}]},
    {"name": "Mark", "layer": 13, "position": [0, 0, 6], "components": [{"class": "BoxCollider", "size": [1, 1, 0.1], "isTrigger": true}]},
    {"name": "Wall", "position": [5, 0, 6], "components": [{"class": "BoxCollider", "size": [2, 2, 0.2]}]}
  ]})";

class Arrow : public ::testing::Test {
 protected:
  void SetUp() override {
    world.prefs.WriteInt("DamageArrow", 200);
    world.prefs.WriteInt("VibrationEnable", 1);
    ASSERT_TRUE(world.Load(kRange)) << world.lastError;
    world.Step();
    boss = world.scene().FindObjectOfType<game::BossController>();
  }
  Ref<SceneObject> Fire(Vec3 from) {
    SceneObject& a = world.scene().Instantiate(*world.scene().FindTemplate("Arrow"), from, Identity());
    a.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 60));
    return Ref<SceneObject>(&a);
  }
  int Haptics() { return static_cast<LocalHaptics&>(world.engine.haptics()).rigidImpacts; }
  TestWorld world;
  game::BossController* boss = nullptr;
};

TEST_F(Arrow, AMarkDoublesTheDamageOnceAndTheArrowSticksInTheBodyBehind) {
  Ref<SceneObject> arrow = Fire(Vec3(0, 0, 0));
  world.Step(20);
  EXPECT_EQ(boss->healthPointBoss, 7200 - 400);
  EXPECT_EQ(Haptics(), 1);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->parent(), world.scene().Find("/Boss/Model"));  // in the model the boss wears
  EXPECT_EQ(arrow->GetComponent<RigidBody>(), nullptr);
  // It stays delayToDestroy seconds from when it stuck, its trail off after 0.3 s.
  world.Step(30);
  EXPECT_FALSE(arrow->FindChild("Trail")->activeSelf());
  world.Step(100);
  EXPECT_FALSE(arrow);
}

TEST_F(Arrow, AWallHitDealsNothingAndWithoutVibrationNoHapticPlays) {
  world.prefs.WriteInt("VibrationEnable", 0);
  Ref<SceneObject> arrow = Fire(Vec3(5, 0, 0));
  world.Step(20);
  EXPECT_EQ(boss->healthPointBoss, 7200);
  EXPECT_EQ(Haptics(), 0);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->parent(), world.scene().Find("/Wall"));
  world.Step(120);
  EXPECT_FALSE(arrow);
}

TEST_F(Arrow, AMarkAloneRemovesTheArrowHalfASecondAfterTheHit) {
  world.scene().Destroy(*world.scene().Find("/Boss")->GetComponent<CapsuleCollider>());
  Ref<SceneObject> arrow = Fire(Vec3(0, 0, 0));
  world.Step(8);  // through the mark
  EXPECT_EQ(boss->healthPointBoss, 7200 - 400);
  world.Step(24);
  EXPECT_TRUE(arrow);
  world.Step(8);
  EXPECT_FALSE(arrow);
}

// The shipped arrow, loosed nose first and steeply at 30 m/s high above the arena, keeps its nose
// on its curving path: its torque turns it with the path, neither lagging nor swinging past it.
void LoadShipped(TestWorld& world) {
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  world.Step();
}

TEST(ShippedArrow, FliesNoseFirstAlongItsCurvingPath) {
  TestWorld world;
  LoadShipped(world);
  for (const float elevation : {35.0f, 60.0f}) {
    const float e = glm::radians(elevation);
    const Vec3 direction(0.0f, std::sin(e), std::cos(e));
    SceneObject& arrow = world.scene().Instantiate(*world.scene().FindTemplate("Arrow"), Vec3(0, 80, 0), LookRotation(direction));
    Ref<SceneObject> flying(&arrow);
    arrow.GetComponent<RigidBody>()->SetVelocity(direction * 30.0f);
    float worst = 0.0f;
    // Four seconds: up, over the top of the curve, and on the way down.
    for (int frame = 0; frame < 240 && flying; ++frame) {
      world.Step();
      const Vec3 v = flying->GetComponent<RigidBody>()->velocity();
      const float cosine = glm::dot(flying->transform().forward(), glm::normalize(v));
      worst = std::max(worst, glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f))));
    }
    ASSERT_TRUE(flying) << elevation;
    EXPECT_LT(flying->GetComponent<RigidBody>()->velocity().y, -5.0f) << elevation;  // past the top
    EXPECT_LT(worst, 3.0f) << "loosed at " << elevation << " degrees";
    world.scene().Destroy(arrow);
  }
}

// Shot past the arena's edge, an arrow falls until it is below the floor height and goes; shot
// where gravity cannot bring it down, it goes once its flight lifetime is over.
TEST(ShippedArrow, OneThatLeavesTheArenaIsRemoved) {
  TestWorld world;
  LoadShipped(world);
  SceneObject& arrow = world.scene().Instantiate(*world.scene().FindTemplate("Arrow"), Vec3(0, 3, 60), Identity());
  Ref<SceneObject> wide(&arrow);
  arrow.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 5, 30));
  const float floorHeight = arrow.GetComponent<ArrowController>()->removeBelowHeight;
  float lowest = 1e9f;
  for (int frame = 0; frame < 60 * 15 && wide; ++frame) {
    lowest = std::min(lowest, wide->transform().position().y);
    world.Step();
  }
  EXPECT_FALSE(wide);
  EXPECT_LT(lowest, 0.0f);  // it fell past the floor first
  EXPECT_GT(lowest, floorHeight - 5.0f);

  SceneObject& floating = world.scene().Instantiate(*world.scene().FindTemplate("Arrow"), Vec3(0, 3, 60), Identity());
  Ref<SceneObject> adrift(&floating);
  floating.GetComponent<RigidBody>()->SetUseGravity(false);
  floating.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 1));
  const float lifetime = floating.GetComponent<ArrowController>()->flightLifetime;
  world.Step(static_cast<int>(lifetime * 60.0f) - 30);
  EXPECT_TRUE(adrift);
  world.Step(60);
  EXPECT_FALSE(adrift);
}

}  // namespace

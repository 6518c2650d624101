// Weak-point marks: where they stand, and what an arrow does to them.
#include "game/hazards/MarksController.h"

#include <gtest/gtest.h>

#include "game/boss/BossController.h"
#include "game/hazards/MarkCollision.h"
#include "support/TestWorld.h"

using namespace platform;
using game::MarksController;
using testing_support::TestWorld;

namespace {

constexpr const char* kScene = R"({
  "templates": [{"name": "Mark", "layer": 13, "components": [{"class": "SphereCollider", "radius": 0.5, "isTrigger": true},
                                                              {"class": "MarkCollision", "layerMaskArrow": 4096}]}],
  "objects": [
    {"name": "Cam", "position": [0, 5, -20], "components": [{"class": "Camera"}]},
    {"name": "Boss", "components": [{"class": "BossController", "healthPointSlider": "/Bar", "otherSkinsBoss": [{}], "skins": ["/Boss/Model"]}], "children": [
      {"name": "Head", "position": [0, 4, 0]}, {"name": "Model"}]},
    {"name": "Bar", "components": [{"class": "Slider"}]},
    {"name": "Marks", "components": [{"class": "MarksController", "markPrefab": "Mark", "delayFirstMark": 1, "delaySpawmMark": 0.5,
      "_camera": "/Cam", "otherSkinsBosses": [{"distanceToMark": 10, "bossPartsToMark": ["/Boss/Head"]}]}]}
  ]})";

TEST(Marks, TheFirstMarkStartsAtTheOriginThenSitsOnTheLineOfSightFacingTheCamera) {
  TestWorld world;
  world.prefs.WriteInt("DamageArrow", 200);
  ASSERT_TRUE(world.Load(kScene)) << world.lastError;
  world.Step();
  auto* marks = world.scene().FindObjectOfType<MarksController>();
  marks->SpawnMarkFirst();
  // One frame short of the one-second delay, so the next step must be the one that creates the
  // mark.
  world.Step(59);
  EXPECT_FALSE(marks->mark);
  world.Step();
  ASSERT_TRUE(marks->mark);
  EXPECT_TRUE(PositionsEqual(marks->mark->transform().position(), Vec3(0)));
  world.Step();
  const Vec3 c(0, 5, -20), head(0, 4, 0);
  // The line from camera to head is (0, -1, 20), about 20.02 long. Ten units along it from (0, 5,
  // -20) is roughly (0, 4.50, -10.01), between camera and boss.
  const Vec3 expected = c + Normalize(head - c) * 10.0f;
  EXPECT_LT(Distance(marks->mark->transform().position(), expected), 1e-3f);
  // Both vectors have length 1, so a dot product above 0.9999 allows less than one degree of
  // error.
  EXPECT_GT(glm::dot(marks->mark->transform().forward(), Normalize(c - expected)), 0.9999f);

  // Something on another layer passes; an arrow removes it and the next comes half a second later.
  Ref<SceneObject> first = marks->mark;
  auto* collision = first->GetComponent<game::MarkCollision>();
  // The contact is handed over directly, without physics, and its last field is the layer: 1 << 9
  // is outside the mask, 1 << 12 is inside.
  collision->ActionOnTrigger(Contact{{}, {}, 9});
  world.Step();
  EXPECT_TRUE(first);
  collision->ActionOnTrigger(Contact{{}, {}, 12});
  world.Step();
  EXPECT_FALSE(first);
  world.Step(30);
  EXPECT_TRUE(marks->mark);
  // Once the boss is dead an arrow changes nothing.
  world.scene().FindObjectOfType<game::BossController>()->isDead = true;
  Ref<SceneObject> second = marks->mark;
  second->GetComponent<game::MarkCollision>()->ActionOnTrigger(Contact{{}, {}, 12});
  // Twice the respawn delay, so a removal or a replacement would have shown by now. Comparing the
  // pointers also rules out a new mark in the old one's place.
  world.Step(60);
  EXPECT_TRUE(second);
  EXPECT_EQ(marks->mark.get(), second.get());
}

}  // namespace

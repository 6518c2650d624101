// The boss's set-up from the saved progress, its health bar and its death.
#include "game/boss/BossController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/UIController.h"
#include "game/hero/HeroController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::BossController;
using ::testing::ElementsAre;
using testing_support::TestWorld;

namespace {

// Three skins; the first two use progression with a number of steps each, the third does not.
std::string BossScene(int steps0 = 2, int steps1 = 2) {
  // Writes one skin's record, where step i pairs the object Part i with the material Step i. With
  // two steps, skin 0 lists /Boss/Skin0/Part0 with Step0 and then Part1 with Step1; zero steps
  // leave the list empty. The preset 7 in randomAttackToPlayer shows whether set-up appends to the
  // pool or replaces it.
  auto record = [](int skin, int steps, bool progression) {
    std::string p;
    for (int i = 0; i < steps; ++i) {
      p += std::string(i ? "," : "") + R"({"progressionObject": ["/Boss/Skin)" + std::to_string(skin) + "/Part" +
           std::to_string(i) + R"("], "changeMaterial": "Step)" + std::to_string(i) + "\"}";
    }
    return R"({"isNeedProgressionSkin": )" + std::string(progression ? "true" : "false") + R"(, "progressions": [)" + p +
           R"(], "avatar": "/Boss/Skin)" + std::to_string(skin) + R"(", "animatorController": "Machine",
            "allAnimationAttackToBot": 2, "allAnimationAttackToPlayer": 3, "randomAttackToPlayer": [7],
            "ragdoll": ["/Boss/Skin)" +
           std::to_string(skin) + "/Bone\"]}";
  };
  // Builds the objects that the record's paths point to, so both need the same skin and step
  // count. The skin and its parts begin inactive and in the Base material, so whatever is found
  // active or changed later is the boss's doing.
  auto model = [](int skin, int steps) {
    std::string parts;
    for (int i = 0; i < steps; ++i) {
      parts += R"(, {"name": "Part)" + std::to_string(i) +
               R"(", "active": false, "components": [{"class": "SkinnedMeshRenderer", "material": "Base"}]})";
    }
    return R"({"name": "Skin)" + std::to_string(skin) + R"(", "active": false, "children": [
      {"name": "Bone", "components": [{"class": "SphereCollider"}, {"class": "RigidBody"}]},
      {"name": "Body", "components": [{"class": "SkinnedMeshRenderer", "material": "Base"}]})" +
           parts + "]}";
  };
  return R"({
  "assets": {
    "materials": {"Base": {}, "Step0": {}, "Step1": {}, "Step2": {}},
    "clips": {"Idle": {"length": 1, "loop": true}, "Death": {"length": 1}},
    "controllers": {"Machine": {
      "parameters": [{"name": "RandomAttackPlayer", "type": "int", "default": -1}, {"name": "RandomAttack", "type": "int", "default": -1},
                     {"name": "isDead", "type": "bool"}],
      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Death", "clip": "Death"}], "defaultState": "Idle",
      "transitions": [{"from": "*", "to": "Death", "conditions": [{"parameter": "isDead", "mode": "true"}]}]}}
  },
  "objects": [
    {"name": "Flow", "components": [{"class": "UIController", "marks": "/Marks"}]},
    {"name": "Marks"},
    {"name": "Hero", "rotation": [0, 30, 0], "components": [{"class": "HeroController"}]},
    {"name": "BossCanvas", "components": [{"class": "Canvas", "renderMode": "world"}], "children": [
      {"name": "Bar", "components": [{"class": "Slider", "minValue": 0, "maxValue": 1, "value": 1}]}]},
    {"name": "Boss", "components": [
      {"class": "CapsuleCollider"}, {"class": "Animator"},
      {"class": "BossController", "otherSkinsBoss": [)" +
         record(0, steps0, true) + "," + record(1, steps1, true) + "," + record(2, 0, false) +
         R"(], "skins": ["/Boss/Skin0", "/Boss/Skin1", "/Boss/Skin2"],
       "healthPointSlider": "/BossCanvas/Bar", "canvas": "/BossCanvas"}],
     "children": [)" +
         model(0, steps0) + "," + model(1, steps1) + "," + model(2, 0) + R"(]}
  ]})";
}

// Shared by the tests that use one world. A test writes its saved keys first and then calls Start,
// since skin, tier and health are read during set-up.
class Boss : public ::testing::Test {
 protected:
  void Start(const std::string& scene = BossScene()) {
    // The upgrades (not in this scene) would write the arrow's default damage.
    if (!world.prefs.HasKey("DamageArrow")) world.prefs.WriteInt("DamageArrow", 200);
    ASSERT_TRUE(world.Load(scene)) << world.lastError;
    world.Step();
    boss = world.scene().FindObjectOfType<BossController>();
    ASSERT_NE(boss, nullptr);
  }
  // The height shown on the bar, which trails healthPointBoss by some frames after a hit.
  float Bar() const { return boss->healthPointSlider->value(); }
  TestWorld world;
  BossController* boss = nullptr;
};

TEST_F(Boss, AFreshStartWritesItsKeysAndWearsTheFirstSkinWithAFullBar) {
  Start();
  EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 0);
  EXPECT_EQ(world.prefs.ReadInt("BossHP"), 7200);
  EXPECT_EQ(world.prefs.ReadInt("CycleSkin"), 0);
  EXPECT_EQ(boss->skin, 0);
  EXPECT_EQ(boss->healthPointBoss, 7200);
  // The scene gives the slider a maximum of 1, so this shows that set-up rescales it to the boss's
  // health.
  EXPECT_EQ(boss->healthPointSlider->maxValue(), 7200.0f);
  EXPECT_EQ(Bar(), 7200.0f);
  EXPECT_TRUE(world.scene().Find("/Boss/Skin0")->activeInHierarchy());
  EXPECT_FALSE(world.scene().Find("/Boss/Skin1")->activeInHierarchy());
  // Step 0 of the first skin: its part switched on in the step's material.
  SceneObject* part = world.scene().Find("/Boss/Skin0/Part0");
  EXPECT_TRUE(part->activeInHierarchy());
  EXPECT_EQ(part->GetComponent<SkinnedMeshRenderer>()->material.get(), world.scene().FindAsset("Step0"));
  // Tier 0 switches on step 0 alone; the next step's part has to stay off.
  EXPECT_FALSE(world.scene().Find("/Boss/Skin0/Part1")->activeInHierarchy());
  // The animator wears the skin's avatar and machine; the pools got 0..n-1 after the scene's own.
  auto* animator = boss->GetComponent<Animator>();
  EXPECT_EQ(animator->avatar.get(), world.scene().Find("/Boss/Skin0"));
  EXPECT_EQ(animator->GetInteger("RandomAttackPlayer"), -1);
  EXPECT_THAT(boss->Record().randomAttackToPlayer, ElementsAre(7, 0, 1, 2));
  EXPECT_THAT(boss->Record().randomAttackToBot, ElementsAre(0, 1));
  // While the boss lives, the ragdoll's bodies are kinematic, so physics does not move them.
  EXPECT_TRUE(world.scene().Find("/Boss/Skin0/Bone")->GetComponent<RigidBody>()->isKinematic());
  // NumberOfBots is not saved in this test, and without it the boss has no warrior slots.
  EXPECT_EQ(boss->bot.size(), 0u);
  // The bar's canvas turns with the hero's heading.
  EXPECT_NEAR(world.scene().Find("/BossCanvas")->transform().eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(Boss, ASkinNumberPastTheRecordsWrapsToZeroAndRaisesTheTierByOne) {
  // With three records the valid numbers are 0 to 2. The wrap is a reset, not a remainder: 5 % 3
  // would give 2, but 0 is expected.
  world.prefs.WriteInt("SkinBoss", 5);
  world.prefs.WriteInt("CycleSkin", 0);
  Start();
  EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 0);
  EXPECT_EQ(world.prefs.ReadInt("CycleSkin"), 1);
  // Part1 belongs to step 1, so the raised tier is already worn in this same load and not only
  // saved for the next.
  EXPECT_TRUE(world.scene().Find("/Boss/Skin0/Part1")->activeInHierarchy());
}

TEST_F(Boss, TheTierWrapsAgainstTheFirstRecordWhateverSkinIsWorn) {
  for (int cycle : {1, 2, 5}) {
    // Each value needs a fresh world with its own saved keys, so the fixture's world and Start are
    // not used here.
    TestWorld w;
    w.prefs.WriteInt("SkinBoss", 1);
    w.prefs.WriteInt("CycleSkin", cycle);
    // The worn skin 1 has three steps, so tier 2 would fit it, but the first record has only two
    // and decides.
    ASSERT_TRUE(w.Load(BossScene(2, 3))) << w.lastError;
    w.Step();
    // Tier 1 is kept, while 2 and 5 both go to 0. A remainder would have turned 5 into 1.
    EXPECT_EQ(w.prefs.ReadInt("CycleSkin"), cycle >= 2 ? 0 : cycle) << cycle;
  }
}

TEST_F(Boss, ASkinWithoutProgressionKeepsItsMaterials) {
  // 2 is the last valid skin number, so nothing wraps and the saved tier stays at 1.
  world.prefs.WriteInt("SkinBoss", 2);
  world.prefs.WriteInt("CycleSkin", 1);
  Start();
  EXPECT_TRUE(world.scene().Find("/Boss/Skin2")->activeInHierarchy());
  EXPECT_EQ(world.scene().Find("/Boss/Skin2/Body")->GetComponent<SkinnedMeshRenderer>()->material.get(),
            world.scene().FindAsset("Base"));
  EXPECT_EQ(world.prefs.ReadInt("CycleSkin"), 1);
}

TEST_F(Boss, TheBarDrainsOneStepAFrame) {
  Start();
  boss->GetDamage(200);
  // The health falls at once; only the bar takes several frames to follow.
  EXPECT_EQ(boss->healthPointBoss, 7000);
  std::vector<float> bar{Bar()};
  for (int i = 0; i < 10; ++i) {
    world.Step();
    // Records changes only, so the frames after the drain has ended add nothing to the list.
    if (Bar() != bar.back()) bar.push_back(Bar());
  }
  // The step is a fifth of the arrow's damage, 200 / 5 = 40, so a hit of 200 takes five frames.
  EXPECT_THAT(bar, ElementsAre(7200, 7160, 7120, 7080, 7040, 7000));
  // Thirty-point hits: the bar stands still until the health passes its next step.
  boss->GetDamage(30);
  world.Step(5);
  // The health is 6970 and the next step would put the bar at 6960, below it, so the bar waits.
  EXPECT_EQ(Bar(), 7000.0f);
  boss->GetDamage(30);
  world.Step(5);
  // The health is now 6940, so the step to 6960 is allowed, but the one after it, to 6920, is not.
  EXPECT_EQ(Bar(), 6960.0f);
  // The drain ends even though the bar is still 20 above the health; it does not keep waiting for
  // the next hit.
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);
}

TEST_F(Boss, AfterOneUpgradeTheBarStopsAt24AndOnlyMinus17Kills) {
  world.prefs.WriteInt("BossHP", 7363);
  // The division drops the fraction: 208 / 5 gives a step of 41.
  world.prefs.WriteInt("DamageArrow", 208);
  Start();
  boss->GetDamage(7363);
  world.Step(200);
  // 179 steps of 41 take 7339 off 7363 and leave 24. One more would reach -17, below the health of
  // 0, so the bar stops there and the boss lives on.
  EXPECT_EQ(Bar(), 24.0f);
  EXPECT_FALSE(boss->isDead);
  // Brings the health to exactly -17, which permits the last step. Death follows from the bar
  // running out, not from the health reaching 0.
  boss->GetDamage(17);
  world.Step(3);
  EXPECT_TRUE(boss->isDead);
}

TEST_F(Boss, DeathWinsOnceAndTheBossLeavesTheFight) {
  Start();
  boss->GetDamage(3600);
  boss->GetDamage(3600);  // two hits in one frame
  // At 40 a frame the full bar of 7200 needs 180 steps, so 200 frames cover the whole drain.
  world.Step(200);
  EXPECT_TRUE(boss->isDead);
  EXPECT_FALSE(boss->enabled());
  EXPECT_FALSE(world.scene().Find("/Marks")->activeInHierarchy());  // the win sequence started
  EXPECT_EQ(world.scene().PendingDelayedCallCount(), 1u);           // once: one "DelayWin"
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);               // both drains ended
  auto* animator = boss->GetComponent<Animator>();
  // Both attack integers have to be back at -1, their value for no attack, so that no attack is
  // left chosen beside isDead.
  EXPECT_EQ(animator->GetInteger("RandomAttackPlayer"), -1);
  EXPECT_EQ(animator->GetInteger("RandomAttack"), -1);
  EXPECT_TRUE(animator->GetBool("isDead"));
  EXPECT_EQ(animator->currentStateName(), "Death");
  // Without its collider the dead boss can no longer be hit by arrows.
  EXPECT_EQ(boss->GetComponent<CapsuleCollider>(), nullptr);
  EXPECT_FALSE(world.scene().Find("/BossCanvas")->activeInHierarchy());
  world.Step(200);
  // The win moves the saved skin from 0 to 1, so the next load brings the next boss.
  EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 1);
  const int health = boss->healthPointBoss;
  // A hit on a dead boss must leave its health as it was.
  boss->GetDamage(100);
  EXPECT_EQ(boss->healthPointBoss, health);
}

TEST_F(Boss, NoDamageWhileTheHeroIsDead) {
  Start();
  // Only the flag is set and the hero's health is left alone, so it is isDead that blocks the
  // damage.
  world.scene().FindObjectOfType<game::HeroController>()->isDead = true;
  boss->GetDamage(500);
  world.Step(5);
  EXPECT_EQ(boss->healthPointBoss, 7200);
  EXPECT_EQ(Bar(), 7200.0f);
}

}  // namespace

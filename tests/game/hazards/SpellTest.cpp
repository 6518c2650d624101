// The boss's spells: when they arm, whom they hurt and how often.
#include <gtest/gtest.h>

#include "game/hazards/AttackDragonController.h"
#include "game/hazards/PuddleDeathController.h"
#include "game/hazards/StoneController.h"
#include "game/hero/HeroController.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Gravity is off, so spells stay where they are cast. Mask 2048 is 1 << 11, the hero's layer, and
// 6144 adds layer 12. Stone and Mixed start with their colliders on, while the others start with
// them off and have to be armed. Ray gives no timings and so runs on its defaults.
constexpr const char* kScene = R"({
  "physics": {"gravity": [0, 0, 0]},
  "templates": [
    {"name": "Stone", "layer": 14, "components": [{"class": "MeshCollider", "mesh": "sphere"},
      {"class": "StoneController", "layerDamageObject": 2048, "damageSpell": 20, "timeToDestroySpell": 5,
       "spellObjcet": "Stone", "delayToDestroyCollider": 1}]},
    {"name": "Puddle", "layer": 14, "components": [{"class": "MeshCollider", "mesh": "cylinder", "size": [3, 0.4, 3], "enabled": false},
      {"class": "PuddleDeathController", "layerDamageObject": 2048, "damageSpell": 5, "timeToDestroySpell": 4,
       "spellObjcet": "Puddle", "delayDamage": 1, "delayFirstDamage": 0.5}]},
    {"name": "Mixed", "layer": 14, "components": [{"class": "MeshCollider", "mesh": "sphere"},
      {"class": "StoneController", "layerDamageObject": 6144, "damageSpell": 20, "timeToDestroySpell": 5,
       "spellObjcet": "Mixed", "delayToDestroyCollider": 3}]},
    {"name": "Ray", "layer": 14, "components": [{"class": "BoxCollider", "size": [1, 2, 6], "enabled": false},
      {"class": "FireRayController", "layerDamageObject": 2048, "damageSpell": 3}]},
    {"name": "Golem", "layer": 14, "components": [{"class": "MeshCollider", "mesh": "sphere", "enabled": false},
      {"class": "GolemFadeInController", "layerDamageObject": 2048, "damageSpell": 7, "spellObjcet": "Golem",
       "delayFirstDamage": 0.5, "delayToDestroyCollider": 1}]},
    {"name": "Blast", "layer": 14, "components": [{"class": "MeshCollider", "mesh": "sphere", "enabled": false},
      {"class": "AttackDragonController", "layerDamageObject": 2048, "damageSpell": 9}]}
  ],
  "objects": [
    {"name": "Hero", "layer": 11, "components": [
      {"class": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"class": "RigidBody", "freezeAll": true, "useGravity": false},
      {"class": "HeroController", "healthPointHero": 100}]},
    {"name": "Warrior", "layer": 9, "position": [5, 0, 0], "components": [
      {"class": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"class": "RigidBody", "freezeAll": true, "useGravity": false}]}
  ]})";

// Each test starts with a hero at the origin with 100 health. A spell is cast on or near the hero,
// and the health left after a counted number of frames gives the number of hits.
class Spells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    world.Step();
    hero = world.scene().FindObjectOfType<game::HeroController>();
  }
  // The returned reference turns false once the spell removes itself, which is how the tests check
  // lifetimes. The name must be one of the scene's templates, as the result of the search is used
  // unchecked.
  Ref<SceneObject> Cast(const char* spell, Vec3 at) {
    return Ref<SceneObject>(&world.scene().Instantiate(*world.scene().FindTemplate(spell), at, Identity()));
  }
  TestWorld world;
  game::HeroController* hero = nullptr;
};

// One hit of 20 leaves 80, though the stone lies on the hero for two seconds. The 320 frames in
// total run past its five-second lifetime of 300.
TEST_F(Spells, AStoneOnTheHeroHitsExactlyOnceAndIsGoneAfterItsLifetime) {
  Ref<SceneObject> stone = Cast("Stone", Vec3(0, 1, 0));
  world.Step(120);
  EXPECT_EQ(hero->healthPointHero, 80);
  world.Step(200);
  EXPECT_FALSE(stone);
}

TEST_F(Spells, AStoneIsHarmlessOnceItHasLainLongEnough) {
  Cast("Stone", Vec3(0, 1, 3));
  world.Step(70);  // its collider has gone off
  // The hero goes to the stone because the stone's clock runs from its casting. Seventy frames are
  // past the 60 after which its collider goes off.
  world.scene().Find("/Hero")->transform().SetPosition(Vec3(0, 0, 3));
  world.Step(30);
  EXPECT_EQ(hero->healthPointHero, 100);
}

// Arming takes 0.5 seconds, or 30 frames, so frame 29 is clean and the first hit has landed by
// frame 32. The next comes at frame 93, and the same 61-frame rhythm gives hits near 154 and 215
// before the puddle goes at about 240: four hits of 5 leave 80.
TEST_F(Spells, APuddleArmsLateThenHitsOncePerDelay) {
  Ref<SceneObject> puddle = Cast("Puddle", Vec3(0, 0, 0));
  world.Step(29);
  EXPECT_EQ(hero->healthPointHero, 100);
  world.Step(3);
  EXPECT_EQ(hero->healthPointHero, 95);
  // The gate reopens a second later; the next step in contact hits again.
  world.Step(60);
  EXPECT_EQ(hero->healthPointHero, 95);
  world.Step(1);
  EXPECT_EQ(hero->healthPointHero, 90);
  world.Step(180);
  EXPECT_FALSE(puddle);
  EXPECT_EQ(hero->healthPointHero, 80);
}

TEST_F(Spells, AFireRayWithItsDefaultsArmsAtHalfASecondHitsTwiceASecondAndGoesAtThree) {
  Ref<SceneObject> ray = Cast("Ray", Vec3(0, 0, 0));
  world.Step(25);
  EXPECT_EQ(hero->healthPointHero, 100);
  world.Step(10);
  EXPECT_EQ(hero->healthPointHero, 97);
  // Five hits of 3 by frame 170 take 100 down to 85. The 15 frames that follow cross the
  // three-second mark at frame 180.
  world.Step(135);  // 2.8 s in: hits near 0.5, 1, 1.5, 2 and 2.6 s
  EXPECT_EQ(hero->healthPointHero, 85);
  world.Step(15);
  EXPECT_FALSE(ray);
}

TEST_F(Spells, AGolemHurtsOnceOnlyBetweenItsArmingAndItsDisarming) {
  Ref<SceneObject> golem = Cast("Golem", Vec3(0, 1, 0));
  world.Step(25);
  EXPECT_EQ(hero->healthPointHero, 100);
  world.Step(60);
  EXPECT_EQ(hero->healthPointHero, 93);
  // One that rises away from the hero is harmless by the time the hero steps in.
  Cast("Golem", Vec3(0, 1, 4));
  // Sixty-five frames cover both the arming at 0.5 seconds and the disarming at 1 second, counted
  // from the cast. Had the second delay started only at the arming, the golem would still be live
  // when the hero arrives.
  world.Step(65);
  world.scene().Find("/Hero")->transform().SetPosition(Vec3(0, 0, 4));
  world.Step(30);
  EXPECT_EQ(hero->healthPointHero, 93);
  world.Step(240);  // the default lifetime, 5 s
  EXPECT_FALSE(golem);
}

TEST_F(Spells, TheDragonBlastIsHarmlessUntilArmedThenHitsOnceAndGoesAfterFiveSeconds) {
  Ref<SceneObject> blast = Cast("Blast", Vec3(0, 1, 0));
  world.Step(60);
  EXPECT_EQ(hero->healthPointHero, 100);
  // Time alone does not arm the blast, as the 60 frames before this call show. The lifetime still
  // runs from the cast: it is there at frame 290 and gone by 305, not five seconds after arming.
  blast->GetComponent<game::AttackDragonController>()->EnableCollider();
  world.Step(60);
  EXPECT_EQ(hero->healthPointHero, 91);
  world.Step(170);
  EXPECT_TRUE(blast);
  world.Step(15);
  EXPECT_FALSE(blast);
}

// The first stone touches only the warrior on layer 9, outside its mask. Mixed lies on the hero
// and its mask includes the hero's layer, yet it deals nothing, so a mask must name a single layer
// to hurt. Its collider stays on for three seconds, so within these 60 frames the missing damage
// cannot come from disarming.
TEST_F(Spells, OthersAreUnaffectedAndAMaskOfTwoLayersNeverHurts) {
  Cast("Stone", Vec3(5, 1, 0));  // on the warrior
  Cast("Mixed", Vec3(0, 1, 0));  // the hero's layer and another
  world.Step(60);
  EXPECT_EQ(hero->healthPointHero, 100);
}

}  // namespace

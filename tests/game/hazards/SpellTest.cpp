// The boss's spells: when they arm, whom they hurt and how often.
#include <gtest/gtest.h>

#include "game/hazards/PuddleDeathController.h"
#include "game/hazards/StoneController.h"
#include "game/hero/HeroController.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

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
       "spellObjcet": "Mixed", "delayToDestroyCollider": 3}]}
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

class Spells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    world.Step();
    hero = world.scene().FindObjectOfType<game::HeroController>();
  }
  Ref<SceneObject> Cast(const char* spell, Vec3 at) {
    return Ref<SceneObject>(&world.scene().Instantiate(*world.scene().FindTemplate(spell), at, Identity()));
  }
  TestWorld world;
  game::HeroController* hero = nullptr;
};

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
  world.scene().Find("/Hero")->transform().SetPosition(Vec3(0, 0, 3));
  world.Step(30);
  EXPECT_EQ(hero->healthPointHero, 100);
}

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

TEST_F(Spells, OthersAreUnaffectedAndAMaskOfTwoLayersNeverHurts) {
  Cast("Stone", Vec3(5, 1, 0));  // on the warrior
  Cast("Mixed", Vec3(0, 1, 0));  // the hero's layer and another
  world.Step(60);
  EXPECT_EQ(hero->healthPointHero, 100);
}

}  // namespace

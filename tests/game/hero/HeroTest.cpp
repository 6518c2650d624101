// The hero: attacks from touches, health and death, the victory, and movement around the boss.
#include <gtest/gtest.h>

#include "game/flow/UIController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::HeroController;
using game::HeroMovement;
using testing_support::TestWorld;

namespace {

// Checks the hero's attacks, health and movement in a scene with only a flow controller, a boss
// object and the hero. A test loads the scene, sets the fight flags by hand instead of playing
// through the menu and run-up, then feeds in touches or calls the hero's methods and steps the
// world to see the outcome. Attack and movement both depend on those flags, so Start has to come
// before Fight, and Fight before a touch that should count. The two arguments are pasted behind
// the last field of their component, so a non-empty one must begin with a comma.
std::string HeroScene(const std::string& heroFields = "", const std::string& moveFields = "") {
  return R"({
  "assets": {"clips": {"Still": {"length": 1, "loop": true}},
             "controllers": {"Hero": {"parameters": [
               {"name": "isRun", "type": "bool"}, {"name": "isRunLeft", "type": "bool"}, {"name": "isRunRight", "type": "bool"},
               {"name": "isAttack", "type": "bool"}, {"name": "isDodgeLeft", "type": "bool"}, {"name": "isDodgeRight", "type": "bool"}],
               "states": [{"name": "Idle", "clip": "Still"}], "defaultState": "Idle"}}},
  "objects": [
    {"name": "Flow", "components": [{"class": "UIController"}]},
    {"name": "Boss"},
    {"name": "Hero", "position": [0, 0, -10], "components": [
      {"class": "Animator", "controller": "Hero"},
      {"class": "HeroController", "healthPointHero": 100, "healthPointSlider": "/Hero/Canvas/Bar", "canvas": "/Hero/Canvas",
       "attackDelay": 0.5)" +
         heroFields + R"(},
      {"class": "HeroMovement", "boss": "/Boss", "distanceToBoss": 8, "movementSpeed": 1)" +
         moveFields + R"(}],
     "children": [{"name": "Canvas", "active": false, "components": [{"class": "Canvas", "renderMode": "world"}],
                   "children": [{"name": "Bar", "components": [{"class": "Slider", "minValue": 0}]}]}]}
  ]})";
}

class Hero : public ::testing::Test {
 protected:
  void Start(const std::string& scene = HeroScene()) {
    ASSERT_TRUE(world.Load(scene)) << world.lastError;
    world.Step();
    hero = world.scene().FindObjectOfType<HeroController>();
    movement = world.scene().FindObjectOfType<HeroMovement>();
    ui = world.scene().FindObjectOfType<game::UIController>();
  }
  // With close false the hero still has its run-up ahead; with true it counts as arrived, wherever
  // it stands.
  void Fight(bool close = true) {
    ui->isStartGame = true;
    movement->isCloseToBoss = close;
  }
  // Steps one frame after the push, so the touch has been handled on return. A Down stays held
  // until a matching Up is sent.
  void Touch(float y, PointerEvent::Kind kind = PointerEvent::Kind::Down) {
    world.engine.input().Push({kind, Vec2(500, y)});
    world.Step();
  }
  float Bar() { return hero->healthPointSlider->value(); }
  TestWorld world;
  HeroController* hero = nullptr;
  HeroMovement* movement = nullptr;
  game::UIController* ui = nullptr;
};

// The limit is half the height in whole pixels, and the touch must lie strictly above it. For 1081
// the half is 540, so 540 fails and 540.5 attacks; an exact half of 540.5 would have refused that
// touch.
TEST_F(Hero, OnlyATouchAboveHalfTheScreenAttacks) {
  struct Case {
    int height;
    float y;
    bool attacks;
  } cases[] = {{1920, 960, false}, {1920, 961, true}, {1081, 540, false}, {1081, 540.5f, true}};
  for (const Case& c : cases) {
    TestWorld w;
    // Set before the load, so the scene never runs at another screen size.
    w.engine.input().SetScreenSize(1080, c.height);
    ASSERT_TRUE(w.Load(HeroScene()));
    w.Step();
    auto* h = w.scene().FindObjectOfType<HeroController>();
    w.scene().FindObjectOfType<game::UIController>()->isStartGame = true;
    w.scene().FindObjectOfType<HeroMovement>()->isCloseToBoss = true;
    w.engine.input().Push({PointerEvent::Kind::Down, Vec2(500, c.y)});
    w.Step();
    EXPECT_EQ(h->isAttack, c.attacks) << c.height << " " << c.y;
    EXPECT_EQ(h->_animator->GetBool("isAttack"), c.attacks);
  }
}

TEST_F(Hero, ATouchDuringTheRunUpIsDroppedAndAttacksWaitForTheDelay) {
  Start();
  Fight(false);
  Touch(1500);
  // The finger is lifted again, as a held one would attack once the hero is close.
  Touch(1500, PointerEvent::Kind::Up);
  EXPECT_FALSE(hero->isAttack);
  movement->isCloseToBoss = true;
  world.Step();
  EXPECT_FALSE(hero->isAttack);  // not remembered
  Touch(1500);
  EXPECT_TRUE(hero->isAttack);
  hero->EndAttack();
  world.Step();
  EXPECT_FALSE(hero->isAttack);  // the finger is still held, but the delay has not passed
  // The attackDelay of 0.5 s is 30 frames at 60 a second; with the frame stepped above, 31 have
  // passed, and the held finger attacks again without a new touch.
  world.Step(30);
  EXPECT_TRUE(hero->isAttack);
}

TEST_F(Hero, AHitShowsTheBarAndDrainsItOnePointEachStep) {
  Start();
  EXPECT_EQ(Bar(), 100.0f);
  EXPECT_EQ(world.prefs.ReadInt("HealthPointHero"), 100);
  EXPECT_FALSE(world.scene().Find("/Hero/Canvas")->activeInHierarchy());
  hero->GetDamage(30);
  EXPECT_TRUE(world.scene().Find("/Hero/Canvas")->activeInHierarchy());
  // Starts at 1 for the full bar. Going from 100 to 70 one point at a time adds 30 changes, hence
  // 31; a frame that took two points would lower the count.
  int settings = 1;
  float last = Bar();
  for (int i = 0; i < 60; ++i) {
    world.Step();
    if (Bar() != last) ++settings;
    last = Bar();
  }
  EXPECT_EQ(Bar(), 70.0f);
  EXPECT_EQ(settings, 31);
  EXPECT_FALSE(hero->isDead);
}

TEST_F(Hero, DeathComesOnceWhenTheBarReachesZero) {
  Start();
  hero->healthPointHero = 10;
  // Health and bar are separate values, so both are lowered; death waits for the bar, not for the
  // health.
  hero->healthPointSlider->SetValue(10);
  hero->GetDamage(30);
  world.Step(60);
  EXPECT_TRUE(hero->isDead);
  EXPECT_FALSE(hero->enabled());
  EXPECT_FALSE(movement->enabled());
  // Health is not held at zero: 10 - 30 leaves -20, while the bar stops at its minimum of 0.
  EXPECT_EQ(hero->healthPointHero, -20);
  // One loss sequence: a single "DelayLose" is waiting.
  EXPECT_EQ(world.scene().PendingDelayedCallCount(), 1u);
}

// The maximum grows along with the value, so a full bar stays full at 120.
TEST_F(Hero, IncreaseHpRaisesHealthBarAndStore) {
  Start();
  hero->IncreaseHp(20);
  EXPECT_EQ(hero->healthPointHero, 120);
  EXPECT_EQ(hero->healthPointSlider->maxValue(), 120.0f);
  EXPECT_EQ(Bar(), 120.0f);
  EXPECT_EQ(world.prefs.ReadInt("HealthPointHero"), 120);
}

TEST_F(Hero, PosesAndTheDodgeMask) {
  // 49152 is bits 14 and 15 together. A contact on layer 14 gives 16384, which is not equal to the
  // whole mask, so it does not count as a dodge.
  Start(HeroScene(R"(, "layerMaskToDodge": 49152)"));  // two layers: never matches
  hero->SwitchAnimation("DodgeLeft");
  EXPECT_TRUE(hero->_animator->GetBool("isRunLeft"));
  EXPECT_TRUE(hero->_animator->GetBool("isDodgeLeft"));
  // A name without a pose of its own leaves the current pose as it was.
  hero->SwitchAnimation("Jump");
  EXPECT_TRUE(hero->_animator->GetBool("isDodgeLeft"));
  hero->ActionOnColisionEnter(Contact{{}, {}, 14});
  EXPECT_FALSE(hero->isDodge);
  hero->layerMaskToDodge = 1 << 14;
  // A contact that merely continues also starts the dodge, so one whose beginning did not count is
  // still picked up.
  hero->ActionOnColisionStay(Contact{{}, {}, 14});
  EXPECT_TRUE(hero->isDodge);
  hero->ActionOnCollisionExit(Contact{{}, {}, 14});
  EXPECT_FALSE(hero->isDodge);
  hero->Win();
  EXPECT_FALSE(hero->_animator->GetBool("isRunLeft"));
  EXPECT_FALSE(hero->enabled());
  EXPECT_FALSE(movement->enabled());
}

// From 10 units away to 8 at 1 unit a second takes about 120 steps, so 200 leave room to spare.
// The hero stops on the first step at or inside the distance and can overshoot by at most one
// step, 1/60 of a unit; the 1e-4 allows for rounding.
TEST_F(Hero, TheRunUpStopsWithinOneStepOfTheDistance) {
  Start();
  Fight(false);
  world.Step(200);
  EXPECT_TRUE(movement->isCloseToBoss);
  const float d = Distance(movement->transform().position(), Vec3(0));
  EXPECT_LE(d, 8.0f);
  EXPECT_GT(d, 8.0f - 1.0f / 60.0f - 1e-4f);
}

TEST_F(Hero, CirclingGoesAtTheSameRateWhateverTheJoysticksPush) {
  Start();
  Fight(true);
  movement->transform().SetPosition(Vec3(0, 0, -8));
  world.engine.input().Push({PointerEvent::Kind::Down, Vec2(500, 300)});  // the joystick area
  // A push of only 0.2 must still give the full turning rate: its direction counts, not its
  // strength.
  movement->GetMovementVector(Vec2(0.2f, 0));
  world.Step(60);
  // 20 degrees a second to the hero's right: from south of the boss, towards the east.
  const Vec3 p = movement->transform().position();
  // The angle is measured from south of the boss, so the start at (0, -8) gives 0. After 60 steps,
  // one second, x is about 2.7 and z about -7.5, which gives 20 degrees; the radius must stay 8.
  EXPECT_NEAR(std::atan2(p.x, -p.z) * kRad2Deg, 20.0f, 0.5f);
  EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z)), 8.0f, 1e-3f);
  EXPECT_TRUE(hero->_animator->GetBool("isRunRight"));
  // The hero faces the boss.
  EXPECT_GT(glm::dot(movement->transform().forward(), Normalize(-p)), 0.999f);
  // Lifting the finger: idle and the value zeroed in the release frame.
  world.engine.input().Push({PointerEvent::Kind::Up, Vec2(500, 300)});
  world.Step();
  EXPECT_EQ(movement->moveVector, Vec2(0));
  EXPECT_FALSE(hero->_animator->GetBool("isRunRight"));
}

}  // namespace

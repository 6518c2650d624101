// The boss's fight: engagement, turning and drawing attacks, spells in rings, strikes on warriors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "game/boss/BossController.h"
#include "game/hero/HeroController.h"
#include "game/warriors/BotController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::BossController;
using testing_support::TestWorld;

namespace {

// Plays the boss's fight in a small JSON scene, stepping frames so that delays, turning and drawn
// attacks can happen. The scene has a boss at the origin turned 90 degrees about y, a hero ten
// units away along -z, two warriors two units off and a third at twenty, against a detection
// radius of 5. The fixture's Start has to run first: it saves the keys, loads the scene and fills
// the pointers that the tests use. The tests then send contacts or call the boss's actions
// directly, and read the result from its fields, the animator's integers and the children of
// /Spells.
std::string Arena(int heroAttacks = 3, float minimumAngle = 10) {
  return R"({
  "assets": {"clips": {"Still": {"length": 1, "loop": true}},
             "controllers": {"Boss": {"parameters": [{"name": "RandomAttackPlayer", "type": "int", "default": -1},
                                                     {"name": "RandomAttack", "type": "int", "default": -1},
                                                     {"name": "isDead", "type": "bool"}],
                                      "states": [{"name": "Idle", "clip": "Still"}], "defaultState": "Idle"}}},
  "templates": [{"name": "Spell"}],
  "objects": [
    {"name": "Spells"},
    {"name": "Hero", "layer": 11, "position": [0, 0, -10], "components": [
      {"class": "HeroController", "healthPointHero": 100}, {"class": "HeroMovement", "distanceToBoss": 10}]},
    {"name": "Boss", "layer": 8, "rotation": [0, 90, 0], "components": [
      {"class": "Animator"},
      {"class": "BossController", "speedRotation": 5, "minimumAngleToAttackPlayer": )" +
         std::to_string(minimumAngle) + R"(,
       "layerMaskBot": 512, "countStone": 4, "countPuddle": 2, "effectStonePrefab": "Spell", "effectsPuddlePrefab": "Spell",
       "spellsPlacement": "/Spells", "healthPointSlider": "/Bar",
       "otherSkinsBoss": [{"damageToBot": 30, "radiusDetect": 5, "delayBetweenAttackToPlayer": 1, "delayBetweenFirstAttackToPlayer": 2,
                           "delayBetweenAttackToBot": 1, "animatorController": "Boss", "allAnimationAttackToBot": 2,
                           "allAnimationAttackToPlayer": )" +
         std::to_string(heroAttacks) + R"(}],
       "skins": ["/Boss/Model"]}], "children": [{"name": "Model"}]},
    {"name": "Bar", "components": [{"class": "Slider", "minValue": 0}]},
    {"name": "W0", "layer": 9, "position": [2, 0, 0], "components": [{"class": "CapsuleCollider"}, {"class": "BotController", "healtPoint": 30}]},
    {"name": "W1", "layer": 9, "position": [-2, 0, 0], "components": [{"class": "CapsuleCollider"}, {"class": "BotController", "healtPoint": 50}]},
    {"name": "Far", "layer": 9, "position": [20, 0, 0], "components": [{"class": "CapsuleCollider"}, {"class": "BotController"}]}
  ]})";
}

class BossFight : public ::testing::Test {
 protected:
  void Start(const std::string& scene = Arena()) {
    // Saved before the load so that the boss finds it during set-up. It gives four warrior slots,
    // more than the two warriors in reach, so some slots stay empty.
    world.prefs.WriteInt("NumberOfBots", 4);
    world.prefs.WriteInt("DamageArrow", 200);
    // A failed ASSERT leaves only Start, not the calling test, so the pointers would still be null
    // when the test goes on.
    ASSERT_TRUE(world.Load(scene)) << world.lastError;
    world.Step();
    boss = world.scene().FindObjectOfType<BossController>();
    animator = boss->GetComponent<Animator>();
  }
  // Stands in for a physics hit: the contact carries nothing but the layer. 9 is a warrior, and
  // layerMaskBot 512 is 1 << 9.
  void Touch(int layer) { boss->ActionOnCollisition(Contact{{}, {}, layer}); }
  TestWorld world;
  BossController* boss = nullptr;
  Animator* animator = nullptr;
};

TEST_F(BossFight, OnlyAWarriorEngagesAndOnlyTheFirstContactStartsTheFight) {
  Start();
  Touch(11);  // the hero
  Touch(12);  // an arrow
  EXPECT_TRUE(boss->isFirstAttack);
  Touch(9);
  EXPECT_FALSE(boss->isFirstAttack);
  // Detection fills the slots from 0 with the warriors in reach; the rest stay empty.
  ASSERT_EQ(boss->bot.size(), 4u);
  EXPECT_TRUE(boss->bot[0]);
  EXPECT_TRUE(boss->bot[1]);
  EXPECT_FALSE(boss->bot[2]);
  EXPECT_EQ(world.scene().PendingDelayedCallCount(), 1u);
  Touch(9);
  // A fight started again by the second contact would show here as 2 pending calls.
  EXPECT_EQ(world.scene().PendingDelayedCallCount(), 1u);
  // The warrior attack is drawn after its delay; the first hero attack after two seconds.
  world.Step(61);
  EXPECT_GE(animator->GetInteger("RandomAttack"), 0);
  EXPECT_FALSE(boss->isCanToAttackPlayer);
}

// Killed before its first attack on the hero was due, the boss stays dead: it neither turns to
// the hero nor casts when the delay runs out.
TEST_F(BossFight, ABossKilledBeforeItsFirstAttackOnTheHeroNeverMakesIt) {
  Start();
  Touch(9);
  // Changed after Start because the bar's step comes from this key, a fifth of the arrow's damage
  // per frame. 1000000 gives a step of 200000, so one step takes the bar from its full height past
  // zero.
  world.prefs.WriteInt("DamageArrow", 1000000);  // the bar drains in a frame
  boss->GetDamage(1000000);
  world.Step(3);
  ASSERT_TRUE(boss->isDead);
  // Taken once the boss is dead, so that any later turn, however small, breaks the exact
  // comparison below.
  const Quat facing = boss->transform().rotation();
  world.Step(200);  // past the two seconds
  EXPECT_EQ(boss->transform().rotation(), facing);
  EXPECT_FALSE(boss->isCanToAttackPlayer);
  EXPECT_EQ(animator->GetInteger("RandomAttackPlayer"), -1);
  EXPECT_EQ(world.scene().Find("/Spells")->childCount(), 0);
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);
}

TEST_F(BossFight, TheBossTurnsToTheHeroBeforeItDrawsAndEachAttackComesOncePerPass) {
  Start();
  // Set by hand, as no contact has started the fight. Action 2 is the attack on the hero and uses
  // up this flag.
  boss->isCanToAttackPlayer = true;
  boss->SwitchActionBoss(2);
  EXPECT_EQ(animator->GetInteger("RandomAttackPlayer"), -1);
  // Stops on the very frame of the draw, so the angle checked next is the one at which the boss
  // attacked. The limit of 200 frames keeps a boss that never draws from hanging the test.
  for (int i = 0; i < 200 && animator->GetInteger("RandomAttackPlayer") < 0; ++i) world.Step();
  EXPECT_LT(Angle(boss->transform().rotation(), LookRotation(Vec3(0, 0, -10))), 10.0f);
  std::set<int> pass{animator->GetInteger("RandomAttackPlayer")};
  // The boss already faces the hero, so three frames are enough for each further draw.
  for (int i = 0; i < 2; ++i) {
    boss->isCanToAttackPlayer = true;
    boss->SwitchActionBoss(2);
    world.Step(3);
    pass.insert(animator->GetInteger("RandomAttackPlayer"));
  }
  // Three draws can fill a set of three only if none repeats. The order is left open, since it is
  // random.
  EXPECT_EQ(pass, (std::set<int>{0, 1, 2}));
}

TEST_F(BossFight, ANonPositiveAngleNeverLetsTheBossAttack) {
  // The angle between two rotations is never negative, so a limit of 0 cannot be undercut even
  // when the boss faces the hero squarely.
  Start(Arena(3, 0));
  boss->isCanToAttackPlayer = true;
  boss->SwitchActionBoss(2);
  world.Step(300);
  EXPECT_EQ(animator->GetInteger("RandomAttackPlayer"), -1);
}

TEST_F(BossFight, TheCoolDownTurnsAgainOnlyWhileTheHeroLives) {
  Start();
  boss->StartDelay();
  world.Step(61);
  EXPECT_FALSE(boss->isCanToAttackPlayer);  // turning again: action 2 took it
  world.scene().FindObjectOfType<game::HeroController>()->healthPointHero = 0;
  // Cleared first, so that a true value at the end can only have come from the delay running out.
  boss->isCanToAttackPlayer = false;
  boss->StartDelay();
  world.Step(61);
  EXPECT_TRUE(boss->isCanToAttackPlayer);  // nobody took it: the loop has ended
}

TEST_F(BossFight, RingsAreCentredOnTheOriginAtTheHerosHeight) {
  Start();
  // The order matters below: the stones become children 0 to 3 of /Spells and the puddles 4 and 5.
  boss->ThrowManyStoneToPlayer();
  boss->SpawnPuddleOfDeath();
  SceneObject& spells = *world.scene().Find("/Spells");
  ASSERT_EQ(spells.childCount(), 6);
  const Vec3 stones[4] = {{0, 0, 10}, {10, 0, 0}, {0, 0, -10}, {-10, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    const Vec3 p = spells.GetChild(i)->transform().position();
    // Four stones stand 90 degrees apart at the hero's distance of 10. The two puddles are
    // expected at the first two of these places, (0, 0, 10) and (10, 0, 0), not opposite each
    // other.
    const Vec3 near = stones[i < 4 ? i : i - 4];
    // Each spell may be shifted by -2 to 1 on x and on z; the extra 0.001 allows for float
    // rounding.
    EXPECT_GE(p.x - near.x, -2.001f) << i;
    EXPECT_LE(p.x - near.x, 1.001f) << i;
    EXPECT_GE(p.z - near.z, -2.001f) << i;
    EXPECT_LE(p.z - near.z, 1.001f) << i;
    EXPECT_FLOAT_EQ(p.y, 0.0f);
  }
}

TEST_F(BossFight, StrikesHitTheHeadOfTheListUntilNoWarriorIsLeft) {
  Start();
  Touch(9);
  // Taken before the strike, because the dead warrior's slot is removed and bot[0] then means the
  // next one.
  Ref<SceneObject> head = &boss->bot[0]->gameObject();
  boss->GiveDamageToBot();  // 30: exactly the head's health
  EXPECT_TRUE(head->GetComponent<game::BotController>()->isDead);
  EXPECT_EQ(boss->bot.size(), 3u);
  // The flag runs opposite to what the names suggest: EndAttackBot sets isAttack on the warrior
  // and StartAttackBot clears it.
  boss->EndAttackBot();
  EXPECT_TRUE(boss->bot[0]->gameObject().GetComponent<game::BotController>()->isAttack);
  boss->StartAttackBot();
  EXPECT_FALSE(boss->bot[0]->gameObject().GetComponent<game::BotController>()->isAttack);
  // Three slots are left, one with a warrior and two empty. Each call drops the head whether or
  // not it holds anyone.
  boss->DeathBot();
  boss->DeathBot();
  boss->DeathBot();
  boss->GiveDamageToBot();  // no slots: nothing
  EXPECT_TRUE(boss->bot.empty());
}

}  // namespace

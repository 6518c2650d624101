// Warriors: the attack rhythm, suspension by the boss, damage and death.
#include "game/warriors/BotController.h"

#include <gtest/gtest.h>

#include "game/boss/BossController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::BotController;
using testing_support::TestWorld;

namespace {

// The boss stands at height 2 and the warrior at z -3, so a push away from the boss has both a
// downward and a backward part to check. Health 50, damage 15 and delay 0.5 are the figures the
// tests count with.
constexpr const char* kScene = R"({
  "assets": {"materials": {"Alive": {}, "Dead": {}},
             "clips": {"Still": {"length": 1, "loop": true}},
             "controllers": {"Warrior": {"parameters": [{"name": "isRun", "type": "bool"}, {"name": "isAttack", "type": "bool"}],
                                         "states": [{"name": "Idle", "clip": "Still"}], "defaultState": "Idle"}}},
  "objects": [
    {"name": "Boss", "position": [0, 2, 0], "components": [{"class": "BossController", "healthPointSlider": "/Bar", "otherSkinsBoss": [{}], "skins": ["/Boss/Model"]}],
     "children": [{"name": "Model"}]},
    {"name": "Bar", "components": [{"class": "Slider", "minValue": 0, "maxValue": 7200, "value": 7200}]},
    {"name": "Bot", "position": [0, 0, -3], "components": [
      {"class": "CapsuleCollider"}, {"class": "NavAgent"}, {"class": "Animator", "controller": "Warrior"},
      {"class": "BotController", "healtPoint": 50, "damage": 15, "attackDelay": 0.5, "materialDead": "Dead",
       "_skinnedMeshRenderer": "/Bot/Body", "impulsePower": 60, "ragdoll": ["/Bot/Body"]}],
     "children": [{"name": "Body", "components": [{"class": "SkinnedMeshRenderer", "material": "Alive"},
                                                 {"class": "SphereCollider", "radius": 0.3}, {"class": "RigidBody"}]}]}
  ]})";

class Warrior : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preferences go in before the load so that set-up already finds them.
    world.prefs.WriteInt("NumberOfBots", 3);
    world.prefs.WriteInt("DamageArrow", 200);
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    world.Step();
    bot = world.scene().FindObjectOfType<BotController>();
    boss = world.scene().FindObjectOfType<game::BossController>();
  }
  // The controller has a single state and no transitions, so an attack shows in this flag and not
  // in the current state's name.
  bool Attacking() { return bot->_animator->GetBool("isAttack"); }
  TestWorld world;
  BotController* bot = nullptr;
  game::BossController* boss = nullptr;
};

TEST_F(Warrior, BlowsFollowTheAnimationAndRestartAfterTheDelay) {
  // The ragdoll body is held kinematic while the warrior lives; the death test relies on it being
  // let go.
  EXPECT_TRUE(world.scene().Find("/Bot/Body")->GetComponent<RigidBody>()->isKinematic());
  bot->SwitchAnimation("Attack");
  bot->StartAttack();
  // The blow lands within StartAttack itself, with no frame in between.
  EXPECT_EQ(boss->healthPointBoss, 7200 - 15);
  bot->EndAttack();
  EXPECT_FALSE(Attacking());
  // The delay of 0.5 s is 30 frames at 60 a second. The checks after 29 and 31 frames bracket it
  // with a frame to spare on each side.
  world.Step(29);
  EXPECT_FALSE(Attacking());
  world.Step(2);
  EXPECT_TRUE(Attacking());
}

TEST_F(Warrior, OnlyTheBossCanResumeASuspendedWarrior) {
  bot->EndAttack();
  // Suspends the warrior while the restart from EndAttack is still pending. Sixty frames is twice
  // the delay, so that restart has come due and been ignored.
  bot->EndAttackAnimation();
  world.Step(60);
  EXPECT_FALSE(Attacking());
  bot->StartAttackAnimation();
  EXPECT_TRUE(Attacking());
  // Once resumed, the ordinary rhythm must work again: this blow's end leads to a restart by
  // itself.
  bot->EndAttack();
  world.Step(31);
  EXPECT_TRUE(Attacking());
}

TEST_F(Warrior, DeathAtZeroPushesTheRagdollAwayAndLeavesTheBossList) {
  // Of 50 health this leaves 1, so the next point brings it to exactly zero, which already counts
  // as death.
  bot->GetDamage(49);
  EXPECT_FALSE(bot->isDead);
  bot->GetDamage(1);
  EXPECT_TRUE(bot->isDead);
  // One fewer than the three set in SetUp, and already so before the next frame.
  EXPECT_EQ(boss->bot.size(), 2u);
  world.Step();
  SceneObject& o = *world.scene().Find("/Bot");
  EXPECT_EQ(o.GetComponent<CapsuleCollider>(), nullptr);
  EXPECT_EQ(o.GetComponent<NavAgent>(), nullptr);
  EXPECT_EQ(o.GetComponent<Animator>(), nullptr);
  EXPECT_EQ(world.scene().Find("/Bot/Body")->GetComponent<SkinnedMeshRenderer>()->material.get(),
            world.scene().FindAsset("Dead"));
  // Away from the boss and, the boss standing higher, downwards too: force 60 over a step on mass 1.
  const Vec3 v = world.scene().Find("/Bot/Body")->GetComponent<RigidBody>()->velocity();
  // From (0, 2, 0) to (0, 0, -3) the direction is about (0, -0.55, -0.83). A force of 60 for 1/60
  // s gives mass 1 a speed of about 1, so z comes near -0.83; the bounds leave room around that.
  EXPECT_LT(v.z, -0.5f);
  EXPECT_LT(v.y, -0.1f);
  // The Animator and NavAgent are gone by now, so Win has to leave a dead warrior alone instead of
  // reaching for them. Getting through the call is the whole check.
  bot->Win();  // a dead warrior is left as it lies
}

TEST_F(Warrior, AWinSendsTheLivingToIdleForGood) {
  bot->SwitchAnimation("Run");
  bot->SwitchAnimation("Attack");
  bot->EndAttack();  // a restart pending from before the win
  // Raises the attack flag again, so that Win has something to clear besides the pending restart.
  bot->StartAttackAnimation();
  bot->Win();
  EXPECT_FALSE(Attacking());
  EXPECT_FALSE(bot->_animator->GetBool("isRun"));
  EXPECT_TRUE(bot->_navMeshAgent->isStopped());
  // Runs well past the 30-frame delay, so the restart queued before the win would have shown by
  // now.
  world.Step(60);
  EXPECT_FALSE(Attacking()) << "a blow pending from before the win came after it";
  // A name that is neither Run nor Attack must not set the warrior running.
  bot->SwitchAnimation("Dance");
  EXPECT_FALSE(bot->_animator->GetBool("isRun"));
}

}  // namespace

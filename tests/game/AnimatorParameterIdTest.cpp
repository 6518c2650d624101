// A parameter named once follows its animator's controller: a swap looks the name up again, so a
// stale id never writes another parameter.
#include "game/AnimatorParameterId.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "support/TestWorld.h"

using namespace platform;
using game::AnimatorParameterId;
using testing_support::TestWorld;

namespace {

constexpr const char* kScene = R"({
  "assets": {"clips": {"Still": {"length": 1, "loop": true}},
             "controllers": {
               "RunAndAttack": {"parameters": [{"name": "isRun", "type": "bool"}, {"name": "isAttack", "type": "bool"}],
                                "states": [{"name": "Idle", "clip": "Still"}], "defaultState": "Idle"},
               "AttackOnly": {"parameters": [{"name": "isAttack", "type": "bool"}],
                              "states": [{"name": "Idle", "clip": "Still"}], "defaultState": "Idle"}}},
  "objects": [{"name": "Figure", "components": [{"class": "Animator", "controller": "RunAndAttack"}]}]})";

TEST(AnimatorParameterIds, AControllerSwapLooksTheNamesUpAgain) {
  TestWorld world;
  ASSERT_TRUE(world.Load(kScene)) << world.lastError;
  world.Step();
  Animator& animator = *world.scene().Find("/Figure")->GetComponent<Animator>();
  AnimatorParameterId isRun("isRun");
  AnimatorParameterId isAttack("isAttack");

  isRun.SetBool(animator, true);
  isAttack.SetInteger(animator, 2);
  EXPECT_EQ(animator.GetInteger("isRun"), 1);
  EXPECT_EQ(isAttack.GetInteger(animator), 2);

  // isRun was the first parameter; in the new machine the first is isAttack.
  animator.SetController(world.scene().FindAsset<AnimatorController>("AttackOnly"));
  isRun.SetBool(animator, true);
  EXPECT_EQ(animator.GetInteger("isAttack"), 0);
  EXPECT_EQ(isRun.GetInteger(animator), 0);
  isAttack.SetBool(animator, true);
  EXPECT_EQ(animator.GetInteger("isAttack"), 1);

  // And back: the first machine's parameters are found where they are.
  animator.SetController(world.scene().FindAsset<AnimatorController>("RunAndAttack"));
  isAttack.SetInteger(animator, 5);
  EXPECT_EQ(animator.GetInteger("isAttack"), 5);
  EXPECT_EQ(animator.GetInteger("isRun"), 0);
}

}  // namespace

// The shipped arena with a full band of warriors, won by the bot: from the boss's fall to the
// reload, the living warriors stand where they are, idle, with no blow struck at the empty air.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "game/boss/BossController.h"
#include "game/warriors/BotController.h"
#include "platform/animation/Animator.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ShippedWarriors, StandDownWhereTheyAreWhenTheBossFalls) {
  TestWorld world;
  world.prefs.WriteInt("TutorialEnd", 1);
  world.prefs.WriteInt("NumberOfBots", 50);  // more than the ring round the boss can hold
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  app::AutoPlayer bot(app::AutoStyle::Aim, 12);
  int fellAt = -1;
  std::vector<Vec3> stood;
  for (int frame = 0; frame < 3600; ++frame) {
    bot.BeforeFrame(world.engine);
    world.Step();
    bot.AfterFrame(world.engine);
    const auto* boss = world.scene().FindObjectOfType<game::BossController>();
    if (fellAt < 0 && boss && boss->isDead) fellAt = frame;
    // A few frames for the last steps to come to rest, then until the win window's reward is paid.
    if (fellAt < 0 || frame < fellAt + 5) continue;
    if (frame > fellAt + 240) break;
    const std::vector<game::BotController*> warriors = world.scene().FindObjectsOfType<game::BotController>();
    ASSERT_EQ(warriors.size(), 50u);
    if (stood.empty()) {
      for (const auto* w : warriors) stood.push_back(w->transform().position());
    }
    for (size_t i = 0; i < warriors.size(); ++i) {
      const game::BotController& w = *warriors[i];
      if (w.isDead) continue;
      ASSERT_FALSE(w._animator->GetBool("isAttack"))
          << "warrior " << i << " strikes " << frame - fellAt << " frames after the fall";
      ASSERT_FALSE(w._animator->GetBool("isRun")) << "warrior " << i;
      ASSERT_LT(Distance(w.transform().position(), stood[i]), 0.01f)
          << "warrior " << i << " moves on " << frame - fellAt << " frames after the fall";
    }
  }
  ASSERT_GE(fellAt, 0) << "the bot did not win";
}

}  // namespace

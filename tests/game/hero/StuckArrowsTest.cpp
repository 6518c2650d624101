// The shipped arena won by the bot: the arrows stuck in the boss stay where they went in while
// the boss falls, riding on its model, instead of hanging in the air where it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/AutoPlayer.h"
#include "game/boss/BossController.h"
#include "game/hero/ArrowController.h"
#include "platform/scene/SceneObject.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ShippedArrows, StuckInTheBossTheyGoDownWithIt) {
  TestWorld world;
  world.prefs.WriteInt("TutorialEnd", 1);
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  app::AutoPlayer bot(app::AutoStyle::Aim, 12);
  int fellAt = -1;
  // Each arrow stuck in the boss as it fell: where it went in, on the model and in the world.
  struct Stuck {
    Vec3 onModel, inWorld;
  };
  std::map<const game::ArrowController*, Stuck> stuck;
  float carried = 0.0f;
  for (int frame = 0; frame < 3600 && (fellAt < 0 || frame < fellAt + 120); ++frame) {
    bot.BeforeFrame(world.engine);
    world.Step();
    bot.AfterFrame(world.engine);
    const auto* boss = world.scene().FindObjectOfType<game::BossController>();
    ASSERT_NE(boss, nullptr);
    if (!boss->isDead) continue;
    const SceneObject* model = boss->WornSkin();
    ASSERT_NE(model, nullptr);
    for (const auto* arrow : world.scene().FindObjectsOfType<game::ArrowController>()) {
      if (arrow->IsDestroyed() || !arrow->isGiveDamage) continue;
      const Vec3 at = arrow->transform().position();
      const Vec3 onModel = model->transform().InverseTransformPoint(at);
      if (fellAt < 0) {
        if (at.y > 1.0f) stuck[arrow] = {onModel, at};  // above the ground: in the boss
        continue;
      }
      const auto was = stuck.find(arrow);
      if (was == stuck.end()) continue;
      EXPECT_LT(Distance(onModel, was->second.onModel), 0.01f) << "an arrow left the falling boss, frame " << frame;
      carried = std::max(carried, Distance(at, was->second.inWorld));
    }
    if (fellAt < 0) fellAt = frame;
  }
  ASSERT_GE(fellAt, 0) << "the bot did not win";
  ASSERT_FALSE(stuck.empty()) << "no arrow was stuck in the boss as it fell";
  EXPECT_GT(carried, 0.5f) << "the falling boss carried no arrow with it";
}

}  // namespace

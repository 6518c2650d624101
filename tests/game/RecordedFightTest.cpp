// A fight played by the bot, pinned to the hash of what it left behind. A change that alters how
// the game plays changes the hash: when that is meant, run this test, read the new hash from its
// failure and write it below in the same commit, saying why the game changed.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/StateHash.h"
#include "support/BotRun.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr uint64_t kRecordedFightHash = 11364943440037334744ull;

uint64_t PlayAndHash() {
  TestWorld world;
  world.engine.random().Seed(3);
  app::AutoPlayer bot(app::AutoStyle::Aim, 3);
  testing_support::PlayFights(world, bot, 2, 60 * 60);
  // What was stored, the fights as the bot saw them, every life left and where everything stands.
  app::StateHash hash;
  hash.MixPrefs(world.prefs);
  for (const auto& f : bot.fights()) {
    hash.Mix(static_cast<int>(f.outcome));
    hash.Mix(f.arrowDamage);
    hash.Mix(f.markHits);
  }
  hash.MixScene(world.scene());
  return hash.value();
}

TEST(RecordedFight, PlaysAsRecorded) { EXPECT_EQ(PlayAndHash(), kRecordedFightHash); }

}  // namespace

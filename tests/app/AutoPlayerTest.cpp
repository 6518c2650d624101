// The bot plays whole fights of the shipped arena through the pointer, as a person would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/scene/Scene.h"

#include "support/BotRun.h"

using app::AutoPlayer;
using app::AutoStyle;
using app::FightRecord;
using testing_support::PlayFights;
using testing_support::TestWorld;

namespace {

constexpr int kFightFrames = 60 * 200;  // far more than a fight, its menus and the tutorial need

FightRecord FirstFight(AutoStyle style, uint64_t seed) {
  auto world = std::make_unique<TestWorld>();
  world->engine.random().Seed(seed);
  AutoPlayer bot(style, seed);
  PlayFights(*world, bot, 1, kFightFrames);
  return bot.fights().empty() ? FightRecord{} : bot.fights().front();
}

TEST(AutoPlayer, AimWinsFirstFightsWithMarkHitsAndWarriorsThatFightThroughout) {
  int wins = 0;
  double warriorShare = 0.0;
  int warriorsDied = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const FightRecord f = FirstFight(AutoStyle::Aim, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_NE(f.outcome, FightRecord::Outcome::Unfinished);
    if (f.outcome == FightRecord::Outcome::Won) {
      ++wins;
      EXPECT_GT(f.markHits, 0);
    }
    warriorShare += static_cast<double>(f.warriorDamage) / f.bossFullHealth;
    warriorsDied += f.warriorsDied;
    // The boss goes on striking the warriors into the last part of the fight.
    EXPECT_GT(f.lastWarriorStruck, 0.6 * f.seconds);
  }
  EXPECT_GE(wins, 18);
  EXPECT_GE(warriorShare / 20.0, 0.10);
  EXPECT_GT(warriorsDied, 0);
}

TEST(AutoPlayer, CarelessSteeringNeverLeavesAFightOrAnAttackOpen) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const FightRecord f = FirstFight(AutoStyle::Careless, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_NE(f.outcome, FightRecord::Outcome::Unfinished);
    EXPECT_LE(f.seconds, 120.0);
    EXPECT_LE(f.longestAttack, 2.0);
  }
}

TEST(AutoPlayer, TwentyFightsInARowBuyingWhatTheCoinsAllow) {
  TestWorld world;
  AutoPlayer bot(AutoStyle::Aim, 7);
  PlayFights(world, bot, 20, 20 * kFightFrames);
  ASSERT_EQ(bot.fights().size(), 20u);
  for (const FightRecord& f : bot.fights()) EXPECT_NE(f.outcome, FightRecord::Outcome::Unfinished);
  // Coins were spent along the way.
  EXPECT_GT(world.prefs.ReadInt("LevelDamage") + world.prefs.ReadInt("LevelHP") + world.prefs.ReadInt("LevelWarrior"), 3);
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 1);
}

// When the warriors win after the hero fell, the lose window shows over the win window: the bot
// restarts rather than pressing a continue button it cannot reach.
TEST(AutoPlayer, WithBothEndWindowsShownItRestarts) {
  TestWorld world;
  AutoPlayer bot(AutoStyle::Aim, 1);
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  platform::Scene* first = world.engine.scene();
  bot.BeforeFrame(world.engine);
  world.Step();
  for (const char* path : {"/UI/Menu", "/UI/WinWindow", "/UI/LoseWindow"}) {
    ASSERT_TRUE(first->Find(path)) << path;
    first->Find(path)->SetActive(std::string(path) != "/UI/Menu");
  }
  // A reload brings the menu back and the end windows down.
  const auto shown = [&](const char* path) { return world.engine.scene()->Find(path)->activeInHierarchy(); };
  for (int frame = 0; frame < 120 && shown("/UI/LoseWindow"); ++frame) {
    bot.BeforeFrame(world.engine);
    world.Step();
    bot.AfterFrame(world.engine);
  }
  EXPECT_FALSE(shown("/UI/LoseWindow"));
  EXPECT_TRUE(shown("/UI/Menu"));
}

}  // namespace

/*
 * Checks the table of saved keys for distinct names and expected defaults, and that filling in a
 * default never replaces a value already stored.
 */
#include "game/flow/PrefKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/prefs/PrefStore.h"

namespace {

TEST(PrefKeys, SixteenDistinctKeysWithTheirDefaults) {
  // A set drops repeats, so two entries sharing a name would bring the size below 16.
  std::set<std::string> names;
  for (const auto& k : game::kPrefKeys) names.insert(k.name);
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(game::FindPrefKey("Coins").defaultValue, 50);
  EXPECT_EQ(game::FindPrefKey("BossHP").defaultValue, 7200);
  EXPECT_EQ(game::FindPrefKey("StepBoostHp").defaultValue, 163);
  EXPECT_EQ(game::FindPrefKey("NumberOfBots").defaultValue, 10);
  EXPECT_TRUE(game::FindPrefKey("HealthPointHero").defaultFromScene);
}

TEST(PrefKeys, EnsureDefaultWritesOnlyWhenTheKeyWasNeverWritten) {
  platform::MemoryPrefStore prefs;
  game::EnsureDefault(prefs, game::keys::kCoins);
  EXPECT_EQ(prefs.ReadInt("Coins"), 50);
  // A stored 0 counts as written: a player who has spent everything is not given the 50 coins
  // again.
  prefs.WriteInt("Coins", 0);
  game::EnsureDefault(prefs, game::keys::kCoins);
  EXPECT_EQ(prefs.ReadInt("Coins"), 0);
  game::EnsureDefault(prefs, game::keys::kHealthPointHero, 300);
  game::EnsureDefault(prefs, game::keys::kHealthPointHero, 500);
  EXPECT_EQ(prefs.ReadInt("HealthPointHero"), 300);
  // The writes are 50, 0 and 300; the two calls that found a value wrote nothing.
  EXPECT_EQ(prefs.writeCount(), 3);
}

}  // namespace

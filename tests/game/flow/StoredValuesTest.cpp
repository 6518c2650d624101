// Saved values far outside what the game writes (a damaged or edited store) are brought back into
// range when the scene loads, with a warning naming each key, and the fight plays on: the upgrades,
// a win and its count-up, with no crash and no overflow (the sanitized build checks the latter).
#include <gtest/gtest.h>

#include <climits>

#include "game/boss/BossController.h"
#include "game/flow/LevelingHero.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/UIController.h"
#include "platform/scene/SceneObject.h"
#include "support/ShippedArena.h"
#include "support/TestWorld.h"

using testing_support::TapWidget;
using testing_support::TestWorld;

namespace {

enum class Stored { MinusOne, Zero, RangeEnd, Int32Max };

struct StoredCase {
  const char* name;
  Stored value;
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

int32_t ValueFor(const game::PrefKey& key, Stored kind) {
  switch (kind) {
    case Stored::MinusOne: return -1;
    case Stored::Zero: return 0;
    case Stored::RangeEnd: return game::RangeOf(key.name).max;
    case Stored::Int32Max: return INT32_MAX;
  }
  return 0;
}

class StoredValues : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, AreBroughtIntoRangeWithAWarningAndTheFightPlaysOn) {
  TestWorld world;
  for (const game::PrefKey& key : game::kPrefKeys) world.prefs.WriteInt(key.name, ValueFor(key, GetParam().value));
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});

  ::testing::internal::CaptureStderr();
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  world.Step(10);
  const std::string warnings = ::testing::internal::GetCapturedStderr();

  for (const game::PrefKey& key : game::kPrefKeys) {
    const game::PrefRange range = game::RangeOf(key.name);
    const int32_t stored = ValueFor(key, GetParam().value);
    const bool named = warnings.find("\"" + std::string(key.name) + "\"") != std::string::npos;
    // The level wraps to its own list, which is shorter than the static range.
    if (stored < range.min || stored > range.max) {
      EXPECT_TRUE(named) << key.name << " was out of range and no warning named it:\n" << warnings;
    }
  }

  // Buy everything once, start, and win: every sum near the top of the range saturates.
  auto* shop = world.scene().FindObjectOfType<game::LevelingHero>();
  auto* ui = world.scene().FindObjectOfType<game::UIController>();
  auto* boss = world.scene().FindObjectOfType<game::BossController>();
  ASSERT_TRUE(shop && ui && boss);
  shop->DamageUpHero();
  shop->HpUpHero();
  shop->NumberOfBotsUpHero();
  ui->StartGame();
  world.Step(120);
  boss->GetDamage(INT32_MAX);
  boss->GetDamage(INT32_MAX);
  world.Step(400);

  for (const game::PrefKey& key : game::kPrefKeys) {
    const game::PrefRange range = game::RangeOf(key.name);
    const int32_t v = world.prefs.ReadInt(key.name);
    EXPECT_GE(v, range.min) << key.name;
    EXPECT_LE(v, range.max) << key.name;
  }
  // A win may leave the skin one past the last record (the next load wraps it).
  EXPECT_LE(world.prefs.ReadInt(game::keys::kSkinBoss), static_cast<int>(boss->otherSkinsBoss.size()));
  EXPECT_LE(world.prefs.ReadInt(game::keys::kLevel), 3);
  EXPECT_LE(boss->bot.size(), static_cast<size_t>(game::kMaxNumberOfBots));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredValues,
                         ::testing::Values(StoredCase{"MinusOne", Stored::MinusOne}, StoredCase{"Zero", Stored::Zero},
                                           StoredCase{"RangeEnd", Stored::RangeEnd},
                                           StoredCase{"Int32Max", Stored::Int32Max}),
                         [](const auto& p) { return std::string(p.param.name); });

// The index rules: a negative skin, tier or level starts again at the first; a level past the
// list wraps at load as it does when it is written.
TEST(StoredIndices, WrapToTheFirstEntry) {
  struct Row {
    const char* key;
    int32_t stored;
    int32_t loaded;
  } rows[] = {{"SkinBoss", -1, 0}, {"SkinBoss", INT32_MIN, 0}, {"CycleSkin", -5, 0}, {"Level", -1, 0},
              {"Level", 4, 0},     {"Level", INT32_MAX, 0},   {"NumberOfBots", INT32_MAX, game::kMaxNumberOfBots},
              {"LevelHP", -3, 1},   {"SoundEnable", 7, 1}};
  for (const Row& row : rows) {
    TestWorld world;
    world.prefs.WriteInt(row.key, row.stored);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    world.Step(2);
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(world.prefs.ReadInt(row.key), row.loaded) << row.key << " " << row.stored;
    EXPECT_NE(warnings.find(row.key), std::string::npos) << warnings;
  }
}

// The game only ever stores 0 or 1 for the tutorial's end. Any other number means it was left
// behind: the tutorial does not come back to take the coins and the damage, and the fight shows its
// health bars and pause button from the first fight on.
TEST(StoredTutorialEnd, OtherThanZeroIsTheTutorialDoneAndTheFightShowsItsDisplay) {
  for (const int32_t stored : {2, -1, INT32_MAX, INT32_MIN}) {
    TestWorld world;
    world.prefs.WriteInt("TutorialEnd", stored);
    world.prefs.WriteInt("Coins", 4321);
    world.prefs.WriteInt("DamageArrow", 900);
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, true));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("\"TutorialEnd\""), std::string::npos) << stored << ": " << warnings;
    EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 1) << stored;
    EXPECT_EQ(world.prefs.ReadInt("Coins"), 4321) << stored;
    EXPECT_EQ(world.prefs.ReadInt("DamageArrow"), 900) << stored;

    ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 60));
    const platform::SceneObject* display = world.scene().Find("/UI/GameUI");
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->activeInHierarchy()) << stored << ": the fight has no health bars nor pause button";
  }
}

}  // namespace

// The upgrade shop: prices, steps, labels, button looks and the warriors it creates.
#include "game/flow/LevelingHero.h"

#include <gtest/gtest.h>

#include "game/boss/BossController.h"
#include "game/hero/HeroController.h"
#include "game/warriors/BotController.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

using namespace platform;
using game::LevelingHero;
using testing_support::TestWorld;

namespace {

// Builds the scene as JSON text with `spawns` spawn points, P0 upwards, and passes the same points
// in the same order to the shop as botSpawnPlacement, so a warrior's index matches its point's
// name. Each upgrade's Image and TextLabel sit on one object, which lets a single path serve both
// the label text and the button look.
std::string ShopScene(int spawns = 12) {
  std::string points, paths;
  for (int i = 0; i < spawns; ++i) {
    // The comma goes before every entry but the first, as JSON allows none after the last. For i =
    // 1 this appends ,{"name": "P1", "position": [1, 0, -10]}.
    points += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
              ", 0, -10]}";
    paths += std::string(i ? "," : "") + "\"/Spawns/P" + std::to_string(i) + "\"";
  }
  return R"({
  "assets": {"sprites": {"On": {}, "Off": {}}},
  "templates": [{"name": "Bot", "components": [{"class": "BotController"}]}],
  "objects": [
    {"name": "Hero", "components": [{"class": "HeroController", "healthPointHero": 100}]},
    {"name": "Boss", "components": [{"class": "BossController", "healthPointSlider": "/Bar", "otherSkinsBoss": [{}], "skins": ["/Boss/Model"]}],
     "children": [{"name": "Model"}]},
    {"name": "Bar", "components": [{"class": "Slider", "minValue": 0}]},
    {"name": "Spawns", "children": [)" +
         points + R"(]},
    {"name": "UI", "children": [
      {"name": "Damage", "components": [{"class": "Image"}, {"class": "TextLabel"}]},
      {"name": "DamageLevel", "components": [{"class": "TextLabel"}]},
      {"name": "Health", "components": [{"class": "Image"}, {"class": "TextLabel"}]},
      {"name": "HealthLevel", "components": [{"class": "TextLabel"}]},
      {"name": "Warriors", "components": [{"class": "Image"}, {"class": "TextLabel"}]},
      {"name": "WarriorsLevel", "components": [{"class": "TextLabel"}]}]},
    {"name": "Shop", "components": [{"class": "LevelingHero", "stepBoostHP": 10, "costLeveling": 50, "stepDamageUp": 2,
      "stepHpUp": 20, "stepNumberOfBotsUp": 1, "botPrefab": "Bot", "botSpawnPlacement": [)" +
         paths + R"(],
      "descriptionDamageUp": "/UI/Damage", "levelDamage": "/UI/DamageLevel", "descriptionHpUp": "/UI/Health",
      "levelHP": "/UI/HealthLevel", "descriptionNumberOfBotsUp": "/UI/Warriors", "levelWarrior": "/UI/WarriorsLevel",
      "fakeButton": ["/UI/Damage", "/UI/Health", "/UI/Warriors"], "noMoneyButton": "Off", "haveMoneyButton": "On"}]}
  ]})";
}

// The test framework builds a new fixture for each test, so each one begins with its own world and
// its own stored values.
class Shop : public ::testing::Test {
 protected:
  // Stored values a test depends on, such as Coins, have to be written before this call, since the
  // shop is set up from them here. The step after loading comes before any label, look or warrior
  // is checked.
  void Start(int spawns = 12) {
    ASSERT_TRUE(world.Load(ShopScene(spawns))) << world.lastError;
    world.Step();
    shop = world.scene().FindObjectOfType<LevelingHero>();
  }
  std::string Text(const char* path) { return world.scene().Find(path)->GetComponent<TextLabel>()->text; }
  // Returns the raw sprite pointer, so the tests compare which asset is shown, not what it
  // contains.
  Asset* Look(const char* path) { return world.scene().Find(path)->GetComponent<Image>()->sprite.get(); }
  int Pref(const char* key) { return world.prefs.ReadInt(key); }
  int Warriors() { return static_cast<int>(world.scene().FindObjectsOfType<game::BotController>().size()); }
  TestWorld world;
  LevelingHero* shop = nullptr;
};

TEST_F(Shop, AFreshInstallWritesItsDefaultsShowsTheLabelsAndSpawnsTenWarriors) {
  Start();
  // With nothing stored beforehand, these are the values the shop itself writes.
  for (auto [key, value] : std::vector<std::pair<const char*, int>>{{"DamageArrow", 200},
                                                                    {"StepDamageUp", 8},
                                                                    {"NumberOfBots", 10},
                                                                    {"LevelDamage", 1},
                                                                    {"LevelHP", 1},
                                                                    {"LevelWarrior", 1},
                                                                    {"Coins", 50},
                                                                    {"StepBoostHp", 163}}) {
    EXPECT_EQ(Pref(key), value) << key;
  }
  // The label shows the stored StepDamageUp of 8, not the scene's stepDamageUp of 2, which is the
  // amount that step grows by with each purchase.
  EXPECT_EQ(Text("/UI/Damage"), "+8 Damage");
  EXPECT_EQ(Text("/UI/Health"), "+20 HP");
  EXPECT_EQ(Text("/UI/Warriors"), "+1 Warrior");
  EXPECT_EQ(Text("/UI/DamageLevel"), "LV1");
  EXPECT_EQ(Warriors(), 10);
  // Ten warriors fill P0 to P9, so the last two of the twelve points stay empty.
  EXPECT_EQ(world.scene().Find("/Spawns/P9")->childCount(), 1);
  EXPECT_EQ(world.scene().Find("/Spawns/P10")->childCount(), 0);
  // The 50 starting coins equal the price exactly, and that counts as affordable.
  EXPECT_EQ(Look("/UI/Damage"), world.scene().FindAsset("On"));
}

TEST_F(Shop, TwoDamageUpgradesFollowTheArithmetic) {
  world.prefs.WriteInt("Coins", 100);
  Start();
  // Counted after Start, so that commits made during loading don't blur the one expected from the
  // purchase.
  const int commits = world.prefs.commitCount();
  shop->DamageUpHero();
  // The six keys of a purchase are saved together.
  EXPECT_EQ(world.prefs.commitCount(), commits + 1);
  EXPECT_EQ(Text("/UI/Damage"), "+10 Damage");
  shop->DamageUpHero();
  // The step is added first and grows afterwards: 200 + 8 + 10 = 218, leaving the next step at 12.
  EXPECT_EQ(Pref("DamageArrow"), 218);
  EXPECT_EQ(Pref("StepDamageUp"), 12);
  // The boss gains the boost as it stood before each purchase, 163 and then 173, giving 7536; the
  // boost then ends at 183.
  EXPECT_EQ(Pref("BossHP"), 7200 + 163 + 173);
  EXPECT_EQ(Pref("StepBoostHp"), 183);
  EXPECT_EQ(Pref("LevelDamage"), 3);
  EXPECT_EQ(Pref("Coins"), 0);
  // Exactly the price spent: every button looks unaffordable; the boss shows its new full health.
  EXPECT_EQ(Look("/UI/Health"), world.scene().FindAsset("Off"));
  EXPECT_EQ(world.scene().FindObjectOfType<game::BossController>()->healthPointSlider->maxValue(), 7536.0f);
  // One impact for each of the two purchases. The cast relies on the test engine using
  // LocalHaptics.
  EXPECT_EQ(static_cast<LocalHaptics&>(world.engine.haptics()).rigidImpacts, 2);
  shop->DamageUpHero();  // no money: nothing
  EXPECT_EQ(Pref("LevelDamage"), 3);
}

TEST_F(Shop, TheHealthUpgradeLeavesTheBossAlone) {
  Start();
  world.Step();
  const int commits = world.prefs.commitCount();
  shop->HpUpHero();
  EXPECT_EQ(world.prefs.commitCount(), commits + 1);
  // The scene's 100 health plus its stepHpUp of 20.
  EXPECT_EQ(Pref("HealthPointHero"), 120);
  EXPECT_EQ(Pref("BossHP"), 7200);
  EXPECT_EQ(Pref("StepBoostHp"), 163);
  EXPECT_EQ(Text("/UI/HealthLevel"), "LV2");
}

TEST_F(Shop, AWarriorPurchaseSpawnsOneAtTheNextPointUntilTheCap) {
  world.prefs.WriteInt("Coins", 500);
  Start();
  const int commits = world.prefs.commitCount();
  shop->NumberOfBotsUpHero();
  EXPECT_EQ(world.prefs.commitCount(), commits + 1);
  EXPECT_EQ(Pref("NumberOfBots"), 11);
  // P0 to P9 are taken by the ten default warriors, so the eleventh lands on P10.
  EXPECT_EQ(world.scene().Find("/Spawns/P10")->childCount(), 1);
  EXPECT_EQ(Warriors(), 11);
  // The new warrior must also join the boss's own list, not just appear in the scene.
  EXPECT_EQ(world.scene().FindObjectOfType<game::BossController>()->bot.size(), 11u);

  // A second world is needed because the stored count has to be in place before the scene loads.
  TestWorld capped;
  capped.prefs.WriteInt("Coins", 500);
  capped.prefs.WriteInt("NumberOfBots", 49);
  // Sixty points leave room for all fifty warriors, so the cap is what stops the buying, not a
  // lack of places.
  ASSERT_TRUE(capped.Load(ShopScene(60)));
  capped.Step();
  auto* s = capped.scene().FindObjectOfType<LevelingHero>();
  s->NumberOfBotsUpHero();
  EXPECT_EQ(capped.prefs.ReadInt("NumberOfBots"), 50);
  EXPECT_EQ(capped.scene().Find("/UI/WarriorsLevel")->GetComponent<TextLabel>()->text, "MAX");
  // 450 coins remain after the purchase, so the warrior button looks off because of the cap alone,
  // while the damage button stays on.
  EXPECT_EQ(capped.scene().Find("/UI/Warriors")->GetComponent<Image>()->sprite.get(), capped.scene().FindAsset("Off"));
  EXPECT_EQ(capped.scene().Find("/UI/Damage")->GetComponent<Image>()->sprite.get(), capped.scene().FindAsset("On"));
  // Kept to show that a press at the cap takes no coins.
  const int coins = capped.prefs.ReadInt("Coins");
  s->NumberOfBotsUpHero();
  EXPECT_EQ(capped.prefs.ReadInt("NumberOfBots"), 50);
  EXPECT_EQ(capped.prefs.ReadInt("Coins"), coins);
}

}  // namespace

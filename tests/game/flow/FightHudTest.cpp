// The fight's display: which fight, the boss's name and health in numbers, the hero's bar from the
// first moment of the fight; and the first fight's banner gone once the fight starts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/boss/BossController.h"
#include "support/ShippedArena.h"
#include "game/hero/HeroController.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

using namespace platform;
using testing_support::TapWidget;
using testing_support::TestWorld;

namespace {

// Plays the shipped arena through its own menu and reads the labels back by scene path, comparing
// them with the boss, the hero and the saved values. The saved skin and cycle are written before
// the arena loads, and the fight begins with a tap on the start button. Text needs a path that
// exists and an object that carries a TextLabel.
std::string Text(Scene& scene, const char* path) { return scene.Find(path)->GetComponent<TextLabel>()->text; }

TEST(FightHud, NamesTheBossAndItsPlaceAmongThemAndCountsTheirHealth) {
  const struct {
    int skin;
    int cycle;
    const char* fight;
    const char* name;
  } cases[] = {{0, 0, "BOSS 1 OF 3", "THE OGRE"}, {1, 0, "BOSS 2 OF 3", "THE SPIDER"}, {2, 1, "BOSS 3 OF 3", "THE GOLEM"}};
  for (const auto& c : cases) {
    TestWorld world;
    world.prefs.WriteInt("SkinBoss", c.skin);
    world.prefs.WriteInt("CycleSkin", c.cycle);
    ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
    Scene& scene = world.scene();
    EXPECT_EQ(Text(scene, "/UI/Menu/Footer/Next"), std::string("NEXT: ") + c.name);
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 150));
    EXPECT_EQ(Text(scene, "/UI/GameUI/Top/FightCounter"), c.fight);
    EXPECT_EQ(Text(scene, "/UI/GameUI/Top/BossName"), c.name);
    auto* boss = scene.FindObjectOfType<game::BossController>();
    auto* hero = scene.FindObjectOfType<game::HeroController>();
    const int full = world.prefs.ReadInt("BossHP");
    EXPECT_EQ(Text(scene, "/UI/GameUI/Top/BossBar/Numbers"), std::to_string(full) + " / " + std::to_string(full));
    // The hero's bar is there before the first hit.
    EXPECT_TRUE(scene.Find("/UI/GameUI/Top/HeroBar")->activeInHierarchy());
    const int heroFull = hero->healthPointHero;
    EXPECT_EQ(Text(scene, "/UI/GameUI/Top/HeroBar/Numbers"), std::to_string(heroFull) + " / " + std::to_string(heroFull));
    boss->GetDamage(250);
    hero->GetDamage(40);
    world.Step(240);
    const Slider* bossBar = scene.Find("/UI/GameUI/Top/BossBar/Fill")->GetComponent<Slider>();
    // The numbers are the bar's, which runs down after the health in steps.
    const float shown = boss->healthPointSlider.get()->value();
    EXPECT_EQ(Text(scene, "/UI/GameUI/Top/BossBar/Numbers"),
              std::to_string(static_cast<int>(std::ceil(shown))) + " / " + std::to_string(full));
    EXPECT_LE(shown, static_cast<float>(full - 250));
    EXPECT_EQ(bossBar->normalizedValue(), boss->healthPointSlider.get()->normalizedValue());
    EXPECT_EQ(Text(scene, "/UI/GameUI/Top/HeroBar/Numbers"),
              std::to_string(hero->healthPointHero) + " / " + std::to_string(heroFull));
  }
}

// Healths saved at the top of the int range (an edited store) read as that number, not as a
// negative one: the bars' floats round them up to 2^31.
TEST(FightHud, CountsHealthsAtTheTopOfTheRangeAsTheyAre) {
  TestWorld world;
  world.prefs.WriteInt("BossHP", INT32_MAX);
  world.prefs.WriteInt("HealthPointHero", INT32_MAX);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 150));
  const std::string full = std::to_string(INT32_MAX) + " / " + std::to_string(INT32_MAX);
  EXPECT_EQ(Text(world.scene(), "/UI/GameUI/Top/BossBar/Numbers"), full);
  EXPECT_EQ(Text(world.scene(), "/UI/GameUI/Top/HeroBar/Numbers"), full);
}

TEST(FightHud, TheFirstFightsBannerLeavesWithTheMenu) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, true));
  EXPECT_TRUE(world.scene().Find("/UI/Menu/Banner")->activeInHierarchy());
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Damage"));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 150));
  // An object under an inactive parent also counts as inactive, so the check holds whether the
  // banner or the whole menu is switched off.
  EXPECT_FALSE(world.scene().Find("/UI/Menu/Banner")->activeInHierarchy());
}

}  // namespace

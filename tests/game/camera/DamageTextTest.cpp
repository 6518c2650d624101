// Damage numbers over the boss and the hero.
#include <gtest/gtest.h>

#include <climits>

#include "game/camera/DamageTextBossController.h"
#include "game/camera/DamageTextHeroController.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Both spawners use the one Number template. Its label is grey and of size 1, unlike either of the
// boss's colours, so a white or orange label must have been styled on spawning. The clip moves and
// fades only the Text child, leaving the root where it was spawned, and its event at 0.5 s ends
// the number's life.
constexpr const char* kScene = R"({
  "assets": {
    "clips": {"Rise": {"length": 0.5, "tracks": [{"path": "Text", "property": "position", "keys": [[0, 0,0,0], [0.5, 0,1,0]]},
                                                 {"path": "Text", "property": "opacity", "keys": [[0, 1,0,0], [0.5, 0,0,0]]}],
                       "events": [{"time": 0.5, "function": "DestroyGameObject"}]}},
    "controllers": {"Popup": {"states": [{"name": "Rise", "clip": "Rise"}], "defaultState": "Rise"}}
  },
  "templates": [{"name": "Number", "components": [{"class": "Animator", "controller": "Popup"}, {"class": "DestroyDamageText"}],
    "children": [{"name": "Text", "components": [{"class": "TextLabel", "text": "0", "fontSize": 1, "color": "#808080"},
                                                 {"class": "CanvasGroup"}]}]}],
  "objects": [
    {"name": "BossNumbers", "position": [0, 5, 0], "components": [{"class": "DamageTextBossController",
      "damageTextBossPrefab": "Number", "randomOffset": [1, 0, 0], "defaultColor": [255, 255, 255, 255],
      "multiplierColor": [255, 102, 0, 255]}]},
    {"name": "HeroNumbers", "position": [0, 2, -8], "components": [{"class": "DamageTextHeroController",
      "damageTextHeroPrefab": "Number", "randomOffset": [3, 0, 0]}]}
  ]})";

// Each test gets a fresh world, so tallies start anew. The two controllers belong to the scene and
// are only borrowed here; the fatal assertion in SetUp keeps a test from running with them null
// after a failed load.
class DamageText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    world.Step();
    boss = world.scene().FindObjectOfType<game::DamageTextBossController>();
    hero = world.scene().FindObjectOfType<game::DamageTextHeroController>();
  }
  TextLabel* LabelOf(const Ref<SceneObject>& o) { return o->GetComponentInChildren<TextLabel>(); }
  TestWorld world;
  game::DamageTextBossController* boss = nullptr;
  game::DamageTextHeroController* hero = nullptr;
};

TEST_F(DamageText, BossNumbersShowTheDamageStyledByTheKindOfHit) {
  boss->SpawnObject(400, true);
  // Kept in a reference of its own, since the next spawn replaces damageText.
  Ref<SceneObject> weak = boss->damageText;
  EXPECT_EQ(LabelOf(weak)->text, "400");
  EXPECT_FLOAT_EQ(LabelOf(weak)->fontSize, 1.5f);
  // Green tells the colours apart: 0.4 for the multiplier's orange, 1 for the default white and
  // about 0.5 for the template's grey.
  EXPECT_FLOAT_EQ(LabelOf(weak)->color.g, 102.0f / 255.0f);
  EXPECT_EQ(weak->parent(), &boss->gameObject());
  boss->SpawnObject(200, false);
  Ref<SceneObject> plain = boss->damageText;
  EXPECT_EQ(LabelOf(plain)->text, "200");
  // Spawned after the enlarged number, so a size of 1 also shows that the earlier styling did not
  // stick to the template.
  EXPECT_FLOAT_EQ(LabelOf(plain)->fontSize, 1.0f);
  EXPECT_EQ(LabelOf(plain)->color, Color(1, 1, 1, 1));
  // Spread sideways within the offset, at the spawner's height and depth.
  const Vec3 p = plain->transform().position();
  EXPECT_LE(std::fabs(p.x), 1.0f);
  EXPECT_FLOAT_EQ(p.y, 5.0f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  // Each rises and fades where it was spawned, and removes itself at the end of its own clip.
  world.Step(15);
  SceneObject* text = plain->FindChild("Text");
  // 15 frames are 0.25 s, half the clip. Opacity falls by 1/30 a frame, so the tolerance allows
  // for being one frame off.
  EXPECT_NEAR(text->GetComponent<CanvasGroup>()->alpha, 0.5f, 0.05f);
  EXPECT_GT(text->transform().localPosition.y, 0.4f);
  EXPECT_FLOAT_EQ(plain->transform().position().x, p.x);
  // 29 frames since spawning, one short of the clip's 30; the two steps after it carry the number
  // past its end event, and the references then test false.
  world.Step(14);
  EXPECT_TRUE(plain);
  world.Step(2);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(weak);
}

// A saved arrow damage near 2^31 makes every hit INT32_MAX: the fight's tally holds at the top
// (the sanitized build fails on an overflow).
TEST_F(DamageText, TheFightsTallyHoldsAtTheTopOfTheRange) {
  boss->SpawnObject(INT32_MAX, false);
  boss->SpawnObject(INT32_MAX, true);
  // The plain sum would be 2^32 - 2, beyond a signed 32-bit int, so the tally has to be limited
  // before the addition overflows.
  EXPECT_EQ(boss->damageShown, INT32_MAX);
  EXPECT_EQ(boss->markHits, 1);
  EXPECT_EQ(LabelOf(boss->damageText)->text, std::to_string(INT32_MAX));
}

TEST_F(DamageText, HeroNumbersAreNegativeAndAlwaysAtTheSpawner) {
  hero->SpawnObject(25);
  Ref<SceneObject> n = hero->damageText;
  EXPECT_EQ(LabelOf(n)->text, "-25");
  // The scene gives this spawner a sideways offset of 3, so landing exactly on it shows that the
  // offset is not applied to the hero's numbers.
  EXPECT_TRUE(PositionsEqual(n->transform().position(), Vec3(0, 2, -8)));
  EXPECT_FLOAT_EQ(LabelOf(n)->fontSize, 1.0f);
}

}  // namespace

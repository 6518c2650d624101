// A fight played by the bot, pinned to the hash of what it left behind. A change that alters how
// the game plays changes the hash: when that is meant, run this test, read the new hash from its
// failure and write it below in the same commit, saying why the game changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/boss/BossController.h"
#include "game/hero/HeroController.h"
#include "game/warriors/BotController.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "support/BotRun.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr uint64_t kRecordedFightHash = 10250123825371218779ull;

uint64_t PlayAndHash() {
  TestWorld world;
  world.engine.random().Seed(3);
  app::AutoPlayer bot(app::AutoStyle::Aim, 3);
  testing_support::PlayFights(world, bot, 2, 60 * 60);
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](int64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) hash = (hash ^ static_cast<uint64_t>(v & 0xff)) * 1099511628211ull;
  };
  // What was stored, every life left, and where everything in the fight stands to the centimetre.
  for (const auto& [key, value] : world.prefs.All()) {
    for (char c : key) mix(c);
    mix(value);
  }
  for (const auto& f : bot.fights()) {
    mix(static_cast<int>(f.outcome));
    mix(f.arrowDamage);
    mix(f.markHits);
  }
  Scene& scene = world.scene();
  if (auto* boss = scene.FindObjectOfType<game::BossController>()) mix(boss->healthPointBoss);
  if (auto* hero = scene.FindObjectOfType<game::HeroController>()) mix(hero->healthPointHero);
  for (auto* warrior : scene.FindObjectsOfType<game::BotController>()) mix(warrior->healtPoint);
  std::vector<SceneObject*> stack(scene.roots().begin(), scene.roots().end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Widgets (bars, labels, damage numbers) are what the screen shows, not where anything in the
    // fight stands.
    if (o->GetComponent<UIRect>() || o->GetComponent<Graphic>()) continue;
    const Vec3 p = o->transform().position();
    for (float f : {p.x, p.y, p.z}) mix(std::lround(f * 100.0f));
    for (SceneObject* c : o->children()) stack.push_back(c);
  }
  return hash;
}

TEST(RecordedFight, PlaysAsRecorded) { EXPECT_EQ(PlayAndHash(), kRecordedFightHash); }

}  // namespace

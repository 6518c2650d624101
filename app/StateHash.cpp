/*
 * Boils the stored values and the scene down to one number, so that two runs can be compared by
 * it. Values are mixed in sequence, so both runs must visit them in the same order.
 */
#include "app/StateHash.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/boss/BossController.h"
#include "game/hero/HeroController.h"
#include "game/warriors/BotController.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Scene.h"

namespace app {

void StateHash::MixPrefs(const platform::PrefStore& prefs) {
  for (const auto& [key, value] : prefs.All()) {
    for (char c : key) Mix(c);
    Mix(value);
  }
}

void StateHash::MixScene(platform::Scene& scene) {
  if (auto* boss = scene.FindObjectOfType<game::BossController>()) Mix(boss->healthPointBoss);
  if (auto* hero = scene.FindObjectOfType<game::HeroController>()) Mix(hero->healthPointHero);
  for (auto* warrior : scene.FindObjectsOfType<game::BotController>()) Mix(warrior->healtPoint);
  // Walks the tree with its own stack instead of recursion, so deep scenes cost no call depth.
  std::vector<platform::SceneObject*> stack(scene.roots().begin(), scene.roots().end());
  while (!stack.empty()) {
    platform::SceneObject* o = stack.back();
    stack.pop_back();
    const platform::Vec3 p = o->transform().position();
    // Positions count to the nearest hundredth: 1.234 and 1.231 both give 123.
    for (float f : {p.x, p.y, p.z}) Mix(std::lround(f * 100.0f));
    for (platform::SceneObject* c : o->children()) stack.push_back(c);
  }
}

uint64_t HashState(const platform::PrefStore& prefs, platform::Scene& scene) {
  StateHash hash;
  hash.MixPrefs(prefs);
  hash.MixScene(scene);
  return hash.value();
}

std::string HashText(uint64_t hash) {
  // 16 digits and the closing zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace app

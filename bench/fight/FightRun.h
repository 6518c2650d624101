// One run of the shipped arena for the fight benchmark: the scene with a chosen number of
// warriors, the bot playing it through the pointer, and, for a heavy fight, spells and arrows
// kept topped up at about 20 and 10 while the fight lasts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/AutoPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameProfile.h"
#include "platform/core/Random.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"

namespace game {
class BossController;
class HeroController;
class UIController;
}  // namespace game

namespace fight_bench {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kHeavySpells = 20;
inline constexpr int kHeavyArrows = 10;

// The shipped scene's text with spawn places for `warriors` (the scene has 60).
std::string ArenaSceneFor(const std::string& shippedPath, int warriors);

// Writes what a returning player with `warriors` warriors has stored: the tutorial done, no
// upgrades bought by the bot. A heavy fight also gets a boss and a hero that do not die.
void SeedStore(platform::PrefStore& prefs, int warriors, bool heavy);

class FightRun {
 public:
  FightRun(platform::PrefStore& prefs, const std::string& sceneText, int warriors, bool heavy, uint64_t seed);
  FightRun(const FightRun&) = delete;
  FightRun& operator=(const FightRun&) = delete;

  // One frame: the bot looks, the engine steps, the bot reads; then the heavy load is topped up.
  void Frame();
  // The fight is on: started, and neither the boss nor the hero dead.
  bool InFight();
  // Frames run since the current fight started (0 outside a fight).
  int fightFrames() const { return fightFrames_; }

  platform::Engine& engine() { return engine_; }
  platform::Scene& scene() { return *engine_.scene(); }
  const app::AutoPlayer& bot() const { return bot_; }

  platform::FrameProfile profile;
  bool ok = false;
  std::string error;

 private:
  void Watch();
  void TopUp();
  void SpawnSpell();
  void ShootArrow();

  platform::Registry registry_;
  platform::Engine engine_;
  app::AutoPlayer bot_;
  platform::Random random_;
  int warriors_;
  bool heavy_;
  int fightFrames_ = 0;
  int spellTurn_ = 0;
  const platform::Scene* watched_ = nullptr;
  game::BossController* boss_ = nullptr;
  game::HeroController* hero_ = nullptr;
  game::UIController* ui_ = nullptr;
};

}  // namespace fight_bench

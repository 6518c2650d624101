/*
 * Runs one progression in an engine of its own, stepping it at a fixed 60 frames a second with the
 * bot called before and after each step. Finished fights gather in the bot and are handed to the
 * callback when the scene changes. Since the engine, store and bot are local, several calls can
 * run on different threads with separate progress.
 */
#include "app/BalancePlay.h"

#include "app/Options.h"
#include "game/GameClasses.h"
#include "game/flow/LevelingHero.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace app {
namespace {

// Twenty minutes of game time without an ending: the fight is stuck, not long.
constexpr int64_t kMaxFramesPerFight = 20 * 60 * 60;

}  // namespace

bool PlayProgression(uint64_t seed, ShopPolicy policy, const ProgressionSettings& settings, const FightDone& done,
                     const std::atomic<bool>& stop, std::string& error) {
  platform::Registry registry;
  platform::RegisterEngineClasses(registry);
  game::RegisterGameClasses(registry);
  // Kept in memory and made new per call, so upgrades carry over between the fights of this
  // progression alone.
  platform::MemoryPrefStore prefs;
  platform::Engine engine(registry, prefs, seed);
  platform::InstallEngineParts(engine);
  engine.input().SetScreenSize(kScreenWidth, kScreenHeight);
  engine.SetSceneFiles({settings.scenePath});
  if (!engine.LoadSceneNow(0, error)) return false;
  AutoPlayer bot(settings.style, seed);
  bot.shopPolicy = policy;

  size_t reported = 0;
  const platform::Scene* scene = engine.scene();
  // One scene file: the price holds for every fight.
  const auto* shop = scene->FindObjectOfType<game::LevelingHero>();
  const int price = shop ? shop->costLeveling : 0;
  int64_t sinceLastFight = 0;
  while (static_cast<int>(reported) < settings.fights && !stop.load(std::memory_order_relaxed)) {
    if (engine.scene() != scene) {
      // A reload: the fights before it are settled, reward and all.
      scene = engine.scene();
      // The second condition keeps the callback from getting more fights than were asked for.
      for (; reported < bot.fights().size() && static_cast<int>(reported) < settings.fights; ++reported) {
        done(static_cast<int>(reported) + 1, bot.fights()[reported], price);
        sinceLastFight = 0;
      }
    }
    bot.BeforeFrame(engine);
    engine.Step(1.0f / 60.0f);
    bot.AfterFrame(engine);
    // The limit is 72,000 frames, 1,200 seconds at 60 a second. Menu frames count too, since the
    // counter restarts when a fight is reported.
    if (++sinceLastFight > kMaxFramesPerFight) {
      error = "seed " + std::to_string(seed) + ": fight " + std::to_string(reported + 1) + " did not end in 20 minutes";
      return false;
    }
  }
  return true;
}

}  // namespace app

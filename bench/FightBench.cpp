// How fast the shipped game plays headless: the first fight of a fresh store (ten warriors) as
// the bot plays it, in game seconds per second of one core; and the balance run's progressions,
// several fights each, one engine per thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/BalancePlay.h"
#include "app/Options.h"
#include "game/GameClasses.h"
#include "game/flow/UIController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace {

const std::string kScene = std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json";

struct Game {
  Game() {
    platform::RegisterEngineClasses(registry);
    game::RegisterGameClasses(registry);
    platform::InstallEngineParts(engine);
    engine.input().SetScreenSize(app::kScreenWidth, app::kScreenHeight);
    engine.SetSceneFiles({kScene});
    std::string error;
    if (!engine.LoadSceneNow(0, error)) std::abort();
  }
  void Frame() {
    bot.BeforeFrame(engine);
    engine.Step(1.0f / 60.0f);
    bot.AfterFrame(engine);
  }
  bool fighting() {
    const auto* ui = engine.scene()->FindObjectOfType<game::UIController>();
    return ui && ui->isStartGame;
  }
  platform::Registry registry;
  platform::MemoryPrefStore prefs;
  platform::Engine engine{registry, prefs, 3};
  app::AutoPlayer bot{app::AutoStyle::Aim, 3};
};

// Only the fight's frames are timed: from the start of the fight to its end.
void BM_FirstFightWithTenWarriors(benchmark::State& state) {
  double gameSeconds = 0.0, wallSeconds = 0.0;
  for (auto _ : state) {
    Game g;
    while (!g.fighting()) g.Frame();
    const auto start = std::chrono::steady_clock::now();
    while (g.bot.fights().empty()) g.Frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    wallSeconds += wall;
    gameSeconds += g.bot.fights().front().seconds;
  }
  state.counters["times_real_time"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_FirstFightWithTenWarriors)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The balance run's work: progressions of ten fights (balanced shop) on every core at once.
void BM_BalanceTenFightsPerCore(benchmark::State& state) {
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const app::ProgressionSettings settings{kScene, 10, app::AutoStyle::Aim};
  int64_t fights = 0;
  for (auto _ : state) {
    std::atomic<int64_t> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        std::string error;
        app::PlayProgression(static_cast<uint64_t>(t + 1), app::ShopPolicy::Balanced, settings,
                             [&](int, const app::FightRecord&, int) { done.fetch_add(1); }, stop, error);
      });
    }
    for (std::thread& w : workers) w.join();
    fights += done.load();
  }
  state.counters["threads"] = threads;
  state.counters["fights_per_s"] = benchmark::Counter(static_cast<double>(fights), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BalanceTenFightsPerCore)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

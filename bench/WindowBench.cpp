// The draw side of a fight in the window: the shipped arena played by the bot in an offscreen GL
// window at 540 x 960, with 10 and 50 warriors, with the sun's shadow and without. Per frame it
// times the simulation with the GL submission (Engine::Step, which builds the draw list and
// issues the GL calls), the GPU's work (GlRenderer::Finish right after) and counts the draw calls.
// Run with SDL_VIDEODRIVER=offscreen for Mesa's llvmpipe; without a GL context it skips, saying so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/Window.h"
#include "game/GameClasses.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Registry.h"
#include "platform/ui/SceneRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_WindowFight(benchmark::State& state) {
  const int warriors = static_cast<int>(state.range(0));
  const bool shadows = state.range(1) != 0;
  std::string error;
  auto window = app::Window::Open("bench", 540, 960, error);
  std::unique_ptr<platform::GlRenderer> gl = window ? platform::GlRenderer::Create(error) : nullptr;
  if (!gl) {
    state.SkipWithError(("no GL window (" + error + ")").c_str());
    return;
  }
  platform::Registry registry;
  platform::RegisterEngineClasses(registry);
  game::RegisterGameClasses(registry);
  platform::MemoryPrefStore prefs;
  prefs.WriteInt("TutorialEnd", 1);
  prefs.WriteInt("NumberOfBots", warriors);
  platform::Engine engine(registry, prefs, 3);
  platform::InstallEngineParts(engine);
  engine.input().SetScreenSize(540, 960);
  engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  if (!engine.LoadSceneNow(0, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::RenderSettings::Of(*engine.scene()).values.shadows = shadows;
  platform::SceneRenderer renderer(*gl);
  engine.SetRenderer(&renderer);
  app::AutoPlayer bot(app::AutoStyle::Aim, 3);
  auto frame = [&](double* stepMs, double* finishMs) {
    window->Poll(engine.input());
    bot.BeforeFrame(engine);
    const Clock::time_point t0 = Clock::now();
    engine.Step(1.0f / 60.0f);
    const Clock::time_point t1 = Clock::now();
    gl->Finish();
    const Clock::time_point t2 = Clock::now();
    bot.AfterFrame(engine);
    window->Present();
    if (stepMs) *stepMs = Ms(t1 - t0);
    if (finishMs) *finishMs = Ms(t2 - t1);
  };
  // Into the fight: the menu, FIGHT, the walk in.
  for (int i = 0; i < 420; ++i) frame(nullptr, nullptr);

  std::vector<double> steps, finishes, calls, triangles;
  for (auto _ : state) {
    double step = 0.0, finish = 0.0;
    frame(&step, &finish);
    steps.push_back(step);
    finishes.push_back(finish);
    calls.push_back(static_cast<double>(gl->stats().drawCalls));
    triangles.push_back(static_cast<double>(gl->stats().meshTriangles));
  }
  state.counters["sim_submit_ms_median"] = Percentile(steps, 0.5);
  state.counters["sim_submit_ms_p99"] = Percentile(steps, 0.99);
  state.counters["finish_ms_median"] = Percentile(finishes, 0.5);
  state.counters["draw_calls_median"] = Percentile(calls, 0.5);
  state.counters["triangles_median"] = Percentile(triangles, 0.5);
  std::vector<double> whole(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) whole[i] = steps[i] + finishes[i];
  // The frame rate the machine could hold unpaced: one frame's work end to end.
  state.counters["fps_possible"] = 1000.0 / Percentile(whole, 0.5);
}
// Arguments: warriors, shadows on (1) or off (0).
BENCHMARK(BM_WindowFight)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

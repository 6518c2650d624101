// The particles' share of a frame with the pool busy: streams keeping about 3,000 particles
// alive, aged and moved, then laid into the particles of a draw list kept from frame to frame,
// and the heap allocations such a frame makes once warm (none expected).
#include <benchmark/benchmark.h>

#include <string>

#include "Allocations.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/particles/ParticleDrawList.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/DrawList.h"
#include "platform/render/WorldDrawList.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// Ten emitters of 300 a second living one second, seen by a camera.
std::string BusyScene() {
  std::string objects = R"({"name": "Cam", "position": [0, 5, -20], "components": [{"class": "Camera"}]})";
  for (int i = 0; i < 10; ++i) {
    objects += R"(, {"name": "Fx)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 2 - 10) +
               R"(, 1, 0], "components": [{"class": "ParticleEmitter", "rate": 300, "lifetime": [0.8, 1.2],
               "speed": [1, 3], "gravity": 2, "startSize": 0.3, "endSize": 0.1, "glow": true}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

void BM_ParticleFrame3000(benchmark::State& state) {
  Registry registry;
  RegisterEngineClasses(registry);
  MemoryPrefStore prefs;
  Engine engine(registry, prefs, 1);
  InstallEngineParts(engine);
  std::string error;
  if (!engine.LoadSceneText(BusyScene(), "bench.json", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  DrawList list;
  for (int i = 0; i < 120; ++i) {
    engine.Step(1.0f / 60.0f);
    BuildWorldDrawList(*engine.scene(), 540, 960, list);
    AddParticleDraws(*engine.scene(), list);
  }
  ParticleSystem& particles = *engine.scene()->GetSystem<ParticleSystem>();
  const long before = AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    particles.Advance(1.0f / 60.0f);
    list.particles.clear();
    AddParticleDraws(*engine.scene(), list);
    benchmark::DoNotOptimize(list.particles.data());
    ++frames;
  }
  state.counters["particles"] = static_cast<double>(list.particles.size());
  state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_ParticleFrame3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Frame cost of a large scene, cloning cost, and heap allocations in a steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "Allocations.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

using namespace platform;

// Counts every heap allocation of the process.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
long AllocationCount() { return g_allocations.load(); }

namespace {

// A little arithmetic per frame, the same in the scene and in the plain loop.
class Spinner : public Behaviour {
 public:
  float angle = 0.0f;
  float speed = 1.0f;
  static void Describe(ClassBuilder<Spinner>& c) { c.Field("speed", &Spinner::speed); }
  void Update() override { Spin(); }
  void Spin() {
    angle += speed * 0.016f;
    if (angle > 360.0f) angle -= 360.0f;
  }
};

// Waits on game time for ever.
class Waiter : public Behaviour {
 public:
  static void Describe(ClassBuilder<Waiter>&) {}
  void Start() override { StartRoutine(Loop()); }
  Routine Loop() {
    for (;;) co_await Wait(1000.0 + static_cast<double>(HandleIndex() % 7));
  }
};

struct World {
  World() {
    registry.Add<Spinner>("Spinner");
    registry.Add<Waiter>("Waiter");
  }
  Registry registry;
  MemoryPrefStore prefs;
  Engine engine{registry, prefs, 1};
};

// 10,000 spinners and 1,000 routines waiting on time, built once and shared by the frame
// benchmark and the plain loop over the very same objects.
struct BigScene {
  BigScene() {
    Scene& scene = w.engine.StartEmptyScene();
    for (int i = 0; i < 10000; ++i) spinners.push_back(&scene.CreateObject("spinner").AddComponent<Spinner>());
    SceneObject& waiters = scene.CreateObject("waiters");
    for (int i = 0; i < 1000; ++i) scene.CreateObject("waiter", &waiters).AddComponent<Waiter>();
    w.engine.Step(1.0f / 60.0f);
    w.engine.Step(1.0f / 60.0f);
  }
  World w;
  std::vector<Spinner*> spinners;
};

BigScene& Big() {
  static BigScene big;
  return big;
}

void BM_SceneFrame10kBehaviours(benchmark::State& state) {
  BigScene& big = Big();
  const long before = g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    big.w.engine.Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SceneFrame10kBehaviours)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop10k(benchmark::State& state) {
  // The same objects called directly through the same virtual hook, without the engine.
  BigScene& big = Big();
  std::vector<Component*> components(big.spinners.begin(), big.spinners.end());
  for (auto _ : state) {
    for (Component* c : components) c->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainLoop10k)->Unit(benchmark::kMicrosecond);

void BM_CloneAndDestroy20ObjectTemplate1000Times(benchmark::State& state) {
  World w;
  Scene& scene = w.engine.StartEmptyScene();
  SceneObject& root = scene.CreateTemplate("Squad");
  root.AddComponent<Spinner>();
  SceneObject* parent = &root;
  for (int i = 1; i < 20; ++i) {
    SceneObject& child = scene.CreateObject("member", i % 4 == 0 ? &root : parent);
    child.AddComponent<Spinner>();
    parent = &child;
  }
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      SceneObject& clone = scene.Instantiate(root, Vec3(static_cast<float>(i), 0, 0), Identity());
      scene.Destroy(clone);
    }
    scene.FlushDestroyed();
  }
}
BENCHMARK(BM_CloneAndDestroy20ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

}  // namespace


// Physics step with contact gathering against a bare Bullet world of the same bodies; crowd
// update; navigation mesh build for the arena.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"

using namespace platform;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Ten boxes to a row, 3.6 apart, so indices 0 to 99 fill a grid from -16.2 to 16.2 on both axes.
// The integer division picks the row: box 23 is column 3 of row 2, at x = -5.4, z = -9.
Vec3 BoxPlace(int i) { return Vec3(static_cast<float>(i % 10) * 3.6f - 16.2f, 0.5f, static_cast<float>(i / 10) * 3.6f - 16.2f); }
// Shifted by 1.8 from the boxes on x and z, half their spacing, so a capsule starts in the gap
// between them. Each row of ten starts 0.1 higher than the one before, from 1.0 up to 1.5 for the
// sixth.
Vec3 CapsulePlace(int i) { return Vec3(static_cast<float>(i % 10) * 3.6f - 14.4f, 1.0f + static_cast<float>(i / 10) * 0.1f, static_cast<float>(i / 10) * 3.6f - 14.4f); }

struct ArenaWorld {
  ArenaWorld() {
    RegisterEngineClasses(registry);
    InstallEngineParts(engine);
    Scene& scene = engine.StartEmptyScene();
    // Objects start inactive so that place, collider and body are all set before SetActive(true)
    // switches them on as a whole.
    auto hidden = [&](const std::string& name) -> SceneObject& {
      SceneObject& o = scene.CreateObject(name);
      o.SetActive(false);
      return o;
    };
    SceneObject& floor = hidden("Floor");
    floor.navigationStatic = true;
    floor.transform().localPosition = Vec3(0, -0.5f, 0);
    floor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
    floor.SetActive(true);
    for (int i = 0; i < 100; ++i) {
      SceneObject& box = hidden("Box");
      box.navigationStatic = true;
      box.transform().localPosition = BoxPlace(i);
      box.AddComponent<BoxCollider>().size = Vec3(1, 1, 1);
      box.SetActive(true);
    }
    for (int i = 0; i < 60; ++i) {
      SceneObject& c = hidden("Capsule");
      c.transform().localPosition = CapsulePlace(i);
      c.AddComponent<CapsuleCollider>();
      c.AddComponent<RigidBody>();
      c.SetActive(true);
    }
    nav = NavigationSystem::Of(scene);
    // The mesh is built after the floor and boxes are in place and before the agents that walk on
    // it are added.
    nav->Build();
    for (int i = 0; i < 50; ++i) {
      SceneObject& a = scene.CreateObject("Agent");
      a.transform().SetPosition(Vec3(static_cast<float>(i % 10) * 3.6f - 14.4f, 0, static_cast<float>(i / 10) * 3.6f - 16.2f + 1.8f));
      agents.push_back(&a.AddComponent<NavAgent>());
    }
    // Each goal is the agent's place mirrored through the origin: agent 0 goes from (-14.4, 0,
    // -14.4) to (14.4, 0, 14.4), so the straight lines to the goals all cross in the middle.
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(-agents[i]->transform().position());
    physics = PhysicsWorld::Of(scene);
  }
  // The engine is constructed from the registry and the store, so both must stay declared before
  // it; members are also destroyed in reverse, which ends the engine first.
  Registry registry;
  MemoryPrefStore prefs;
  Engine engine{registry, prefs, 1};
  PhysicsWorld* physics = nullptr;
  NavigationSystem* nav = nullptr;
  std::vector<NavAgent*> agents;
};

void BM_PhysicsStepWithEvents(benchmark::State& state) {
  ArenaWorld w;
  for (int i = 0; i < 120; ++i) w.physics->FixedStep(kStep);  // settle: capsules rest on the floor
  for (auto _ : state) w.physics->FixedStep(kStep);
  state.counters["touching_pairs"] = static_cast<double>(w.physics->TouchingPairCount());
}
BENCHMARK(BM_PhysicsStepWithEvents)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // Takes ownership of the shape. The mask clears the static bit, so the floor and boxes never
  // form pairs with each other.
  auto fixed = [&](btCollisionShape* s, Vec3 at) {
    shapes.emplace_back(s);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
  };
  // Bullet takes half extents: (20, 0.5, 20) is the 40 x 1 x 40 floor of ArenaWorld.
  fixed(new btBoxShape(btVector3(20, 0.5f, 20)), Vec3(0, -0.5f, 0));
  for (int i = 0; i < 100; ++i) fixed(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), BoxPlace(i));
  for (int i = 0; i < 60; ++i) {
    auto* s = new btCapsuleShape(0.5f, 1.0f);
    shapes.emplace_back(s);
    btVector3 inertia;
    s->calculateLocalInertia(1, inertia);
    auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, s, inertia));
    const Vec3 at = CapsulePlace(i);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    // Without this, capsules at rest would fall asleep and the timed steps would measure an idle
    // world.
    b->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get());
    objects.push_back(std::move(b));
  }
  // With zero substeps allowed, Bullet makes exactly one step of the given length per call and
  // keeps no leftover time.
  for (int i = 0; i < 120; ++i) world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) world.stepSimulation(kStep, 0, kStep);
  // The objects are destroyed before the world, being declared after it, so the world must let go
  // of them first.
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdate50Agents(benchmark::State& state) {
  ArenaWorld w;
  int frame = 0;
  for (auto _ : state) {
    w.nav->AfterUpdate(kStep);
    // Keep them walking: send them back when they arrive.
    if (++frame % 600 == 0) {
      // The turn comes by count, every 600 updates or 10 simulated seconds, and mirrors the place
      // where the agent stands by then.
      for (NavAgent* a : w.agents) a->SetDestination(-a->transform().position());
    }
  }
}
BENCHMARK(BM_CrowdUpdate50Agents)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuildArena(benchmark::State& state) {
  ArenaWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.nav->Build());
  state.counters["polygons"] = w.nav->PolygonCount();
}
BENCHMARK(BM_NavMeshBuildArena)->Unit(benchmark::kMillisecond);

}  // namespace

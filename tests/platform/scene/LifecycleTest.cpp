// The frame order and the lifecycle of objects and components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "support/Recorder.h"

using namespace platform;
using ::testing::ElementsAre;
using testing_support::EngineWorld;
using testing_support::Log;
using testing_support::Recorder;

namespace {

// A scene system that logs the frame phases it takes part in.
class PhaseLogger : public SceneSystem {
 public:
  // These entries carry no tag, so in the log they stand apart from the "A:" entries that
  // components write.
  void ReadInput() override { Log().push_back("input"); }
  void FixedStep(float) override { Log().push_back("physics"); }
  void AfterUpdate(float) override { Log().push_back("agents"); }
  void Animate(float) override { Log().push_back("animate"); }
  void Render() override { Log().push_back("render"); }
};

// Starts one routine of each kind and a delayed call on its first frame.
class Scheduling : public Recorder {
 public:
  static void Describe(ClassBuilder<Scheduling>&) {}
  // StartRoutine runs a routine up to its first co_await before it returns. The first routine
  // therefore writes directly after "Start", while the second suspends before it has written
  // anything.
  void Start() override {
    Write("Start");
    StartRoutine(NextFrameThenEnd());
    StartRoutine(UntilEndOfFrame());
    // A delay of zero does not call at once: the call comes later in the same frame, after Update
    // and the systems' AfterUpdate.
    Invoke<&Scheduling::Delayed>(0.0f);
  }
  void Delayed() { Write("delayed"); }
  // Only the first line is logged in the frame test, because the object is destroyed before the
  // next frame could resume the routine.
  Routine NextFrameThenEnd() {
    Write("routine first step");
    co_await NextFrame();
    Write("routine next frame");
  }
  Routine UntilEndOfFrame() {
    co_await EndOfFrame();
    Write("end of frame");
  }
};

class Lifecycle : public ::testing::Test {
 protected:
  // Log() is shared by all tests in the program, so leftovers from an earlier test must go first.
  // Classes needed by a single test are registered in that test.
  void SetUp() override {
    Log().clear();
    world.registry.Add<Recorder>("Recorder");
    world.registry.Add<Scheduling>("Scheduling");
  }
  EngineWorld world;
};

TEST_F(Lifecycle, OneFrameRunsItsPhasesInOrder) {
  Scene& scene = world.Empty();
  scene.AddSystem(std::make_unique<PhaseLogger>());
  SceneObject& o = scene.CreateObject("A");
  o.AddComponent<Scheduling>().tag = "A";
  // AddComponent has already run Awake and OnEnable, before the tag was set. Clearing here leaves
  // only what the frame itself logs.
  Log().clear();
  world.Step();
  // Within a frame, the components' FixedUpdate comes before the physics step, and Update before
  // the agents. Animation runs before LateUpdate, so LateUpdate sees the animated pose, and
  // end-of-frame routines resume after rendering.
  EXPECT_THAT(Log(), ElementsAre("input", "A:Start", "A:routine first step", "A:FixedUpdate", "physics", "A:Update", "agents",
                                 "A:delayed", "animate", "A:LateUpdate", "render", "A:end of frame"));
  Log().clear();
  scene.Destroy(o);
  world.Step();
  // Destroyed during the frame: no hooks after that, freed (OnDisable, OnDestroy) at its end.
  EXPECT_THAT(Log(), ElementsAre("input", "physics", "agents", "animate", "render", "A:OnDisable", "A:OnDestroy"));
}

TEST_F(Lifecycle, EverythingLoadedTogetherIsCreatedBeforeAnyStart) {
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "A", "components": [{"class": "Recorder", "tag": "A", "logUpdates": false}]},
      {"name": "B", "components": [{"class": "Recorder", "tag": "B", "logUpdates": false}],
       "children": [{"name": "C", "components": [{"class": "Recorder", "tag": "C", "logUpdates": false}]}]}
  ]})"))
      << world.lastError;
  world.Step();
  // Awake and OnEnable run in pairs, component by component, in file order with a parent before
  // its child. Start waits for the first frame and keeps the same order.
  EXPECT_THAT(Log(), ElementsAre("A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable", "A:Start", "B:Start",
                                 "C:Start"));
}

// Looks for a Recorder while it is being created.
class Seeker : public Behaviour {
 public:
  // Written only in Awake, so a non-null value proves that the look-up succeeded during creation
  // and not later.
  Recorder* found = nullptr;
  static void Describe(ClassBuilder<Seeker>&) {}
  void Awake() override { found = FindObjectOfType<Recorder>(); }
};

TEST_F(Lifecycle, CreationHooksFindObjectsLoadedAfterThem) {
  world.registry.Add<Seeker>("Seeker");
  // S stands before R in the file, so its Awake runs before R's. The look-up can only succeed
  // because R's object and component are already built by then.
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "S", "components": [{"class": "Seeker"}]},
      {"name": "R", "components": [{"class": "Recorder", "tag": "R"}]}]})"))
      << world.lastError;
  auto* seeker = world.scene().Find("/S")->GetComponent<Seeker>();
  EXPECT_EQ(seeker->found, world.scene().Find("/R")->GetComponent<Recorder>());
}

// Clones a template in its Update on the first frame.
class Spawner : public Behaviour {
 public:
  // Describe exposes this field by name, so the loader can point it at the template "Minion".
  Ref<SceneObject> prefab;
  static void Describe(ClassBuilder<Spawner>& c) { c.Field("prefab", &Spawner::prefab); }
  void Update() override {
    // The first Step has frameCount 1. Without this test every later Update would add another
    // clone.
    if (Time().frameCount == 1) {
      // The two entries bracket the call, so hooks logged between them must have run inside
      // Instantiate.
      Log().push_back("spawn");
      Instantiate(*prefab, Vec3(1, 2, 3), Identity());
      Log().push_back("spawned");
    }
  }
};

TEST_F(Lifecycle, ACloneIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
  world.registry.Add<Spawner>("Spawner");
  ASSERT_TRUE(world.Load(R"({
    "templates": [{"name": "Minion", "components": [{"class": "Recorder", "tag": "M"}]}],
    "objects": [{"name": "S", "components": [{"class": "Spawner", "prefab": "Minion"}]}]
  })"))
      << world.lastError;
  // Frame 1 spawns during Update. The clone gets no LateUpdate in that frame, since it has not had
  // its Start; frame 2 gives it a full round.
  world.Step(2);
  EXPECT_THAT(Log(), ElementsAre("spawn", "M:Awake", "M:OnEnable", "spawned",
                                 // frame 2: Start, then the physics step, then Update
                                 "M:Start", "M:FixedUpdate", "M:Update", "M:LateUpdate"));
  // The template itself never wakes.
  EXPECT_FALSE(world.scene().FindTemplate("Minion")->activeInHierarchy());
}

// Destroys its target in Update.
class Killer : public Behaviour {
 public:
  Ref<SceneObject> victim;
  static void Describe(ClassBuilder<Killer>& c) { c.Field("victim", &Killer::victim); }
  void Update() override {
    // The victim is freed at the end of the first frame and the Ref then tests false, so later
    // Updates skip the call.
    if (victim) Destroy(*victim);
  }
};

TEST_F(Lifecycle, ADestroyedObjectStopsReceivingCallsAtOnceAndIsFreedAtTheEnd) {
  world.registry.Add<Killer>("Killer");
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "K", "components": [{"class": "Killer", "victim": "/V"}]},
      {"name": "V", "components": [{"class": "Recorder", "tag": "V"}]}
  ]})"))
      << world.lastError;
  Ref<SceneObject> victim = world.scene().Find("/V");
  // Drops V's Awake and OnEnable, which loading has already logged.
  Log().clear();
  world.Step();
  // It still took its Start and FixedUpdate before K's Update destroyed it, but no Update after.
  EXPECT_THAT(Log(), ElementsAre("V:Start", "V:FixedUpdate", "V:OnDisable", "V:OnDestroy"));
  EXPECT_FALSE(victim);
  EXPECT_EQ(world.scene().Find("/V"), nullptr);
  // Destroying twice, or a freed object, is harmless.
  world.Step();
}

TEST_F(Lifecycle, AnInactiveParentHidesItsSubtree) {
  // Only P is marked inactive. C keeps its own flag set, so the test can tell an object's own
  // state from the state it inherits.
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "P", "active": false, "children": [
        {"name": "C", "components": [{"class": "Recorder", "tag": "C", "logUpdates": false}]}]}
  ]})"))
      << world.lastError;
  world.Step();
  // Never active yet: not even created.
  EXPECT_TRUE(Log().empty());
  SceneObject& parent = *world.scene().Find("/P");
  SceneObject& child = *world.scene().Find("/P/C");
  // activeSelf reports the object's own flag. activeInHierarchy also needs every ancestor to be
  // active, so here the two differ.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  // SetActive runs the creation hooks of the subtree before it returns, with no frame in between.
  EXPECT_THAT(Log(), ElementsAre("C:Awake", "C:OnEnable"));
  world.Step();
  parent.SetActive(false);
  parent.SetActive(true);
  // Awake and Start happen once in a component's life. Hiding and showing again repeats only
  // OnDisable and OnEnable.
  EXPECT_THAT(Log(), ElementsAre("C:Awake", "C:OnEnable", "C:Start", "C:OnDisable", "C:OnEnable"));
}

TEST_F(Lifecycle, DisabledComponentsStartWhenFirstEnabled) {
  Scene& scene = world.Empty();
  auto& r = scene.CreateObject("A").AddComponent<Recorder>();
  r.tag = "A";
  r.logUpdates = false;
  Log().clear();
  // No frame has run yet, so the component is switched off after Awake and OnEnable but before its
  // Start.
  r.SetEnabled(false);
  world.Step(2);
  EXPECT_THAT(Log(), ElementsAre("A:OnDisable"));
  Log().clear();
  r.SetEnabled(true);
  world.Step();
  // Enabling runs OnEnable at once and the overdue Start comes in the next frame. Awake is not
  // repeated.
  EXPECT_THAT(Log(), ElementsAre("A:OnEnable", "A:Start"));
}

TEST_F(Lifecycle, LookUpsFindActiveInstancesInCreationOrder) {
  Scene& scene = world.Empty();
  SceneObject& hidden = scene.CreateObject("hidden");
  // This Recorder is created first, so it would head every result below if inactive objects were
  // counted.
  hidden.AddComponent<Recorder>().tag = "h";
  hidden.SetActive(false);
  auto& first = scene.CreateObject("one").AddComponent<Recorder>();
  auto& second = scene.CreateObject("two").AddComponent<Recorder>();
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), &first);
  EXPECT_THAT(scene.FindObjectsOfType<Recorder>(), ElementsAre(&first, &second));
  // A look-up for a type that has no instance gives null, not an error.
  EXPECT_EQ(scene.FindObjectOfType<Killer>(), nullptr);
  // The search begins at the object itself, so a component on the same object is found before any
  // parent is considered.
  EXPECT_EQ(first.gameObject().GetComponentInParent<Recorder>(), &first);

  // After a look-up by type, components that come and go are seen by the next one: a new one
  // (by AddComponent and by a clone), one destroyed, and the hidden one shown again.
  auto& third = scene.CreateObject("three").AddComponent<Recorder>();
  auto& killer = scene.CreateObject("killer").AddComponent<Killer>();
  EXPECT_EQ(scene.FindObjectOfType<Killer>(), &killer);
  // The clone is made after "three", so it comes last in creation order although its source is
  // older.
  SceneObject& copy = scene.Instantiate(second.gameObject(), Vec3(0), Identity());
  Recorder* cloned = copy.GetComponent<Recorder>();
  scene.Destroy(first);
  world.Step();
  EXPECT_THAT(scene.FindObjectsOfType<Recorder>(), ElementsAre(&second, &third, cloned));
  hidden.SetActive(true);
  // Hiding did not cost the component its place: once shown again, it comes first because it was
  // created first.
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), hidden.GetComponent<Recorder>());
}

TEST_F(Lifecycle, RemovingAComponentKeepsItsObject) {
  Scene& scene = world.Empty();
  SceneObject& o = scene.CreateObject("A");
  auto& r = o.AddComponent<Recorder>();
  r.tag = "A";
  r.logUpdates = false;
  world.Step();
  Log().clear();
  scene.Destroy(r);
  // The component is gone from look-ups as soon as Destroy returns, while its OnDisable and
  // OnDestroy wait for the end of the next frame.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  world.Step();
  EXPECT_THAT(Log(), ElementsAre("A:OnDisable", "A:OnDestroy"));
  EXPECT_TRUE(o.components().empty());
  EXPECT_EQ(scene.Find("/A"), &o);
}

TEST_F(Lifecycle, QuitHooksReachEveryLiveComponent) {
  Scene& scene = world.Empty();
  auto& r = scene.CreateObject("A").AddComponent<Recorder>();
  r.tag = "A";
  r.logUpdates = false;
  Log().clear();
  world.engine.Quit();
  // The second call must add nothing: the log holds a single quit entry. No Step runs, so Quit
  // calls the hooks itself.
  world.engine.Quit();
  EXPECT_THAT(Log(), ElementsAre("A:OnApplicationQuit"));
}

}  // namespace

// Delayed calls, timed routines, delayed destruction and the time scale.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "support/Recorder.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::Log;
using testing_support::Recorder;
using testing_support::EngineWorld;
using ::testing::ElementsAre;

namespace {

// Records the frame at which its timers fire.
class Timers : public Behaviour {
 public:
  // Both lists hold frame numbers, so a test can check when something ran and not only how often.
  std::vector<uint64_t> ticks;
  std::vector<uint64_t> calls;
  int updates = 0;

  // Registers the method under a name, which is what Invoke("Called", ...) looks up.
  static void Describe(ClassBuilder<Timers>& c) { c.Operation("Called", &Timers::Called); }

  void Update() override { ++updates; }
  void Called() { calls.push_back(Time().frameCount); }
  // Records a frame before each wait and one after the last, so it leaves count + 1 entries when
  // it runs to its end.
  Routine Ticker(int count, double every) {
    for (int i = 0; i < count; ++i) {
      ticks.push_back(Time().frameCount);
      co_await Wait(every);
    }
    ticks.push_back(Time().frameCount);
  }
  // Has no end of its own, so it stays pending until it is stopped from outside.
  Routine Forever() {
    for (;;) co_await Wait(0.5);
  }
};

class Timing : public ::testing::Test {
 protected:
  void SetUp() override {
    world.registry.Add<Timers>("Timers");
    world.registry.Add<Recorder>("Recorder");
    Scene& scene = world.Empty();
    timers = &scene.CreateObject("T").AddComponent<Timers>();
    // The tests schedule from frame 1, so every expected frame number below is 1 plus the frames
    // waited.
    world.Step();  // frame 1: started
  }
  EngineWorld world;
  Timers* timers = nullptr;
};

TEST_F(Timing, DelayedCallsComeDueAfterTheirGameTime) {
  timers->Invoke<&Timers::Called>(2.0f);  // typed
  timers->Invoke("Called", 0.05f);        // by name
  // Running well past frame 121 also shows that each call fires once.
  world.Step(200);
  // Scheduled on frame 1: 0.05 s is 3 frames, 2 s is 120 frames.
  EXPECT_THAT(timers->calls, ElementsAre(4u, 121u));
}

TEST_F(Timing, ARoutineRunsItsFirstStepAtOnceAndWaitsGameSeconds) {
  timers->StartRoutine(timers->Ticker(3, 0.05));
  EXPECT_THAT(timers->ticks, ElementsAre(1u));
  world.Step(20);
  // Each wait of 0.05 s takes 3 frames, so the three waits resume on frames 4, 7 and 10, and the
  // routine ends there.
  EXPECT_THAT(timers->ticks, ElementsAre(1u, 4u, 7u, 10u));
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);
}

TEST_F(Timing, SeveralRoutinesRunSideBySideAndStopAllStopsOnlyTheOwners) {
  auto& other = world.scene().CreateObject("O").AddComponent<Timers>();
  timers->StartRoutine(timers->Ticker(10, 0.05));
  timers->StartRoutine(timers->Forever());
  other.StartRoutine(other.Ticker(10, 0.05));
  // Brings the world to frame 4, just after the second tick and before the one due on frame 7.
  world.Step(3);
  timers->StopAllRoutines();
  world.Step(30);
  EXPECT_THAT(timers->ticks, ElementsAre(1u, 4u));
  // The other object's routine runs to its end: ten waits of 3 frames finish on frame 31, with 11
  // entries.
  EXPECT_EQ(other.ticks.size(), 11u);
  // Stopping routines disables nothing else.
  EXPECT_TRUE(timers->enabled());
  EXPECT_GT(timers->updates, 30);
}

TEST_F(Timing, RoutinesAndDelayedCallsDieWithTheirOwner) {
  timers->StartRoutine(timers->Ticker(10, 0.05));
  timers->Invoke<&Timers::Called>(0.5f);
  Ref<Timers> ref(timers);
  // A copy, because the component and its list are gone after the steps below.
  std::vector<uint64_t> seen = timers->ticks;
  world.scene().Destroy(timers->gameObject());
  // Pending work is dropped as soon as Destroy returns, before the object itself is freed at the
  // end of the frame.
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);
  EXPECT_EQ(world.scene().PendingDelayedCallCount(), 0u);
  world.Step(60);
  EXPECT_FALSE(ref);
  EXPECT_THAT(seen, ElementsAre(1u));
}

TEST_F(Timing, HidingAnObjectEndsItsRoutines) {
  timers->StartRoutine(timers->Ticker(10, 0.05));
  timers->gameObject().SetActive(false);
  // Showing the object again does not resume the routine, so only the entry from its first step
  // remains.
  timers->gameObject().SetActive(true);
  world.Step(30);
  EXPECT_THAT(timers->ticks, ElementsAre(1u));
}

TEST_F(Timing, TimeScaleZeroFreezesGameTimeButNotFramesOrInput) {
  auto& recorder = world.scene().CreateObject("R").AddComponent<Recorder>();
  recorder.tag = "R";
  world.Step();
  // Three waits of the same length, a routine, a call and a destruction, are set before time is
  // frozen.
  timers->StartRoutine(timers->Ticker(1, 0.05));
  timers->Invoke<&Timers::Called>(0.05f);
  world.scene().Destroy(recorder.gameObject(), 0.05f);
  world.engine.time().timeScale = 0.0f;
  Log().clear();
  const int updatesBefore = timers->updates;
  world.engine.input().Push(PointerEvent{PointerEvent::Kind::Down, Vec2(5, 6)});
  world.Step(120);
  EXPECT_EQ(timers->updates, updatesBefore + 120);
  EXPECT_EQ(timers->ticks.size(), 1u);
  EXPECT_TRUE(timers->calls.empty());
  EXPECT_EQ(world.engine.time().deltaTime, 0.0f);
  EXPECT_TRUE(world.engine.input().held());
  EXPECT_EQ(world.engine.input().position(), Vec2(5, 6));
  // Updates but no physics steps, and the delayed destruction waits too.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "R:FixedUpdate"), 0);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "R:Update"), 120);
  world.engine.time().timeScale = 1.0f;
  world.Step(3);
  // None of the 0.05 s had passed while frozen, so all three come due after 3 frames at normal
  // speed.
  EXPECT_EQ(timers->ticks.size(), 2u);
  EXPECT_EQ(timers->calls.size(), 1u);
  EXPECT_EQ(world.scene().Find("/R"), nullptr);
}

TEST_F(Timing, HalfTimeScaleDoublesTheFramesAWaitTakes) {
  world.engine.time().timeScale = 0.5f;
  timers->Invoke<&Timers::Called>(0.5f);
  world.Step(100);
  // At half scale a frame adds 1/120 s, so 0.5 s takes 60 frames: scheduled on frame 1, it fires
  // on frame 61.
  EXPECT_THAT(timers->calls, ElementsAre(61u));
}

TEST_F(Timing, ASceneReloadsAtTheEndOfTheFrameAndOnlyTheStoreSurvives) {
  world.prefs.WriteInt("Kept", 7);
  const std::string scene = R"({"objects": [{"name": "R", "components": [{"class": "Recorder", "tag": "R"}]}]})";
  // This replaces the scene made in SetUp, so timers must not be used from here on.
  ASSERT_TRUE(world.Load(scene));
  world.Step();
  // Reload by loading the same text again at the end of a frame.
  Ref<SceneObject> before = world.scene().Find("/R");
  Log().clear();
  ASSERT_TRUE(world.Load(scene));
  // The new scene has an object at the same path, but the Ref follows the old object and is empty.
  EXPECT_FALSE(before);
  // The old scene is torn down completely before the new one wakes.
  EXPECT_THAT(Log(), ElementsAre("R:OnDisable", "R:OnDestroy", "R:Awake", "R:OnEnable"));
  EXPECT_EQ(world.prefs.ReadInt("Kept"), 7);
}

}  // namespace

#include "Measure.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "BareWorlds.h"
#include "FightRun.h"
#include "Stats.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/scene/Scene.h"

namespace fight_bench {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// No case runs for ever: the bot may spend long in menus between fights.
constexpr int kMaxFrames = 60 * 60 * 15;
// The physics side by side in a going fight: frames, and how often the bare world is made again.
constexpr int kMovingFrames = 600;
constexpr int kRemakeEvery = 30;

// Runs until the fight has gone on for `fightFrames` frames; false if it never gets there.
bool RunIntoFight(FightRun& run, int fightFrames) {
  // The count is tested before a frame is run, so a run that is already far enough returns at
  // once. The limit is 60 * 60 * 15 = 54,000 frames.
  for (int i = 0; i < kMaxFrames; ++i) {
    if (run.fightFrames() >= fightFrames) return true;
    run.Frame();
  }
  return false;
}

// Times `a` and `b` by turns, `perBlock` runs of one and then of the other; every other block
// the other one goes first (whichever goes first in a block came out a few percent slower, even
// with two copies of the same crowd). `beforeB`, untimed, runs before each run of `b`.
template <class A, class B, class BeforeB>
void Alternate(int blocks, int perBlock, A&& a, B&& b, std::vector<double>& ta, std::vector<double>& tb, BeforeB&& beforeB) {
  auto run = [perBlock](auto& step, std::vector<double>& times, auto& before) {
    for (int i = 0; i < perBlock; ++i) {
      before();
      const auto t = Clock::now();
      step();
      times.push_back(MsSince(t));
    }
  };
  auto nothing = [] {};
  for (int k = 0; k < blocks; ++k) {
    if (k % 2 == 0) {
      run(a, ta, nothing);
      run(b, tb, beforeB);
    } else {
      run(b, tb, beforeB);
      run(a, ta, nothing);
    }
  }
}

// A fight on a fresh in-memory store.
struct FreshFight {
  // The comma expression seeds the store before FightRun's constructor receives it.
  FreshFight(const Bench& bench, int warriors, bool heavy, uint64_t seed)
      : run((SeedStore(prefs, warriors, heavy), prefs), ArenaSceneFor(bench.scenePath, warriors), warriors, heavy, seed) {}
  // Declared before run: members are built in this order and destroyed in reverse, so the store
  // outlives the run that uses it.
  platform::MemoryPrefStore prefs;
  FightRun run;
};

}  // namespace

FrameTimes MeasureFrames(const Bench& bench, int warriors, bool heavy, uint64_t seed) {
  FrameTimes out;
  FreshFight fresh(bench, warriors, heavy, seed);
  FightRun& run = fresh.run;
  if (!run.ok) return out;
  double pairs = 0.0;
  for (int i = 0; i < kMaxFrames && static_cast<int>(out.total.size()) < bench.frames; ++i) {
    run.Frame();
    // Frames between fights are not sampled but still count towards kMaxFrames, so a case can end
    // with fewer than bench.frames samples.
    if (run.fightFrames() == 0) continue;
    const platform::FrameProfile& p = run.profile;
    out.total.push_back(p.total * 1e3);
    out.physics.push_back(p.physics * 1e3);
    out.navigation.push_back(p.navigation * 1e3);
    out.behaviours.push_back(p.behaviours * 1e3);
    out.animation.push_back(p.animation * 1e3);
    out.destruction.push_back(p.destruction * 1e3);
    // 300 frames at 60 a second are the first 5 s.
    if (run.fightFrames() <= 300) out.walkInNavigation.push_back(p.navigation * 1e3);
    if (auto* physics = platform::PhysicsWorld::Of(run.scene())) pairs += static_cast<double>(physics->TouchingPairCount());
  }
  out.touchingPairs = out.total.empty() ? 0.0 : pairs / static_cast<double>(out.total.size());
  return out;
}

SideBySide MeasureSideBySide(const Bench& bench, int warriors, bool heavy, uint64_t seed) {
  SideBySide out;
  FreshFight fresh(bench, warriors, heavy, seed);
  FightRun& run = fresh.run;
  if (!run.ok) return out;
  run.engine().SetFrameProfile(nullptr);
  constexpr float kStep = 1.0f / 60.0f;
  // The crowd a second into the fight, the warriors on their way.
  if (!RunIntoFight(run, 60)) return out;
  if (auto* nav = platform::NavigationSystem::Of(run.scene())) {
    BareCrowd bare(*nav);
    out.agents = bare.agents();
    std::vector<double> mine, theirs;
    Alternate(
        10, 12, [&] { nav->AfterUpdate(kStep); }, [&] { bare.Update(kStep); }, mine, theirs, [] {});
    out.crowdMs = Median(mine);
    out.bareCrowdMs = Median(theirs);
    out.crowdRatio = out.bareCrowdMs > 0.0 ? out.crowdMs / out.bareCrowdMs : 0.0;
  }
  // The physics once they stand around the boss.
  if (!RunIntoFight(run, 420)) return out;
  if (auto* physics = platform::PhysicsWorld::Of(run.scene())) {
    BareBullet bare(*physics);
    std::vector<double> mine, theirs;
    // The engine's step delivers contacts, whose handlers may drop or remake bodies (a stone
    // coming to rest): the bare world lets go of those first.
    Alternate(
        10, 30, [&] { physics->FixedStep(kStep); }, [&] { bare.Step(kStep); }, mine, theirs, [&] { bare.DropGone(*physics); });
    out.physicsMs = Median(mine);
    out.barePhysicsMs = Median(theirs);
    out.physicsRatio = out.barePhysicsMs > 0.0 ? out.physicsMs / out.barePhysicsMs : 0.0;
    // The physics as the fight goes on: the engine's step timed within each frame, and a bare
    // world made again from it every half second (for the spells and arrows that came since)
    // that follows its moves, each step after the engine's; its first two steps are left out.
    run.engine().SetFrameProfile(&run.profile);
    std::vector<double> moving, bareMoving;
    std::unique_ptr<BareBullet> follower;
    for (int i = 0; i < kMovingFrames && run.InFight(); ++i) {
      if (i % kRemakeEvery == 0) follower = std::make_unique<BareBullet>(*physics);
      run.Frame();
      // The fight may end, and the next scene's world take this one's place.
      if (platform::PhysicsWorld::Of(run.scene()) != physics || !run.InFight()) break;
      moving.push_back(run.profile.physics * 1e3);
      follower->TakePoses(*physics, kStep);
      const auto t = Clock::now();
      follower->Step(kStep);
      if (i % kRemakeEvery >= 2) bareMoving.push_back(MsSince(t));
    }
    out.movingMs = Median(moving);
    out.bareMovingMs = Median(bareMoving);
    out.movingRatio = out.bareMovingMs > 0.0 ? out.movingMs / out.bareMovingMs : 0.0;
  }
  return out;
}

double MeasureHeadless(const Bench& bench, int warriors, uint64_t seed) {
  // The process id in the name keeps benchmarks running at the same time out of each other's
  // store.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("archer-fight-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "prefs.sqlite3").string();
  std::filesystem::remove(path);
  double speed = 0.0;
  {
    // The inner block destroys the run and then the store before the folder is removed below.
    std::string error;
    std::unique_ptr<platform::SqlitePrefStore> prefs = platform::SqlitePrefStore::Open(path, error);
    if (!prefs) return 0.0;
    SeedStore(*prefs, warriors, false);
    FightRun run(*prefs, ArenaSceneFor(bench.scenePath, warriors), warriors, false, seed);
    if (!run.ok) return 0.0;
    run.engine().SetFrameProfile(nullptr);
    // The clock starts after the run is built, so loading the scene is not counted.
    const auto start = Clock::now();
    for (int i = 0; i < bench.headlessFrames; ++i) run.Frame();
    const double seconds = MsSince(start) / 1e3;
    // If kFrame were 1/60 s, 36,000 frames would be 600 s of play, and 2 s on the clock would give
    // 300.
    speed = seconds > 0.0 ? static_cast<double>(bench.headlessFrames) * kFrame / seconds : 0.0;
    run.engine().Quit();
  }
  std::filesystem::remove_all(folder);
  return speed;
}

LoadTimes MeasureLoad(const Bench& bench) {
  LoadTimes out;
  platform::MemoryPrefStore prefs;
  SeedStore(prefs, 10, false);
  const std::string text = ArenaSceneFor(bench.scenePath, 10);
  // Seeding and composing the scene text are done by now; the time covers building the run and its
  // first frame.
  const auto start = Clock::now();
  FightRun run(prefs, text, 10, false, 1);
  if (!run.ok) return out;
  run.Frame();
  out.ms = MsSince(start);
  if (auto* nav = platform::NavigationSystem::Of(run.scene())) out.meshBuilds = nav->BuildCount();
  return out;
}

}  // namespace fight_bench

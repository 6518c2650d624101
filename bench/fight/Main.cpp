// The whole-fight benchmark: the shipped arena played by the bot with 10 to 100 warriors, in a
// natural fight and a heavy one (about 20 live spells and 10 arrows in flight), frame times by
// part, the engine beside bare Bullet and Detour, whole headless runs, and the goals of the
// speed work, each printed as measured / goal.
//
//   archer-fight-bench [--scene FILE] [--frames N] [--headless-frames N] [--repeat N] [--quick]
//
// The draw side (a window, GL submit and finish) is measured by the renderer's own benchmark; a
// frame's render part is in FrameProfile::render.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Measure.h"
#include "Stats.h"

using namespace fight_bench;

namespace {

// Shorthand for the nearest-rank median, which picks a value that was measured and never averages
// two: of 3 repeats it takes the middle one, of 4 the third smallest, and of none it gives 0.
double MedianOf(std::vector<double> v) { return Median(v); }

// One table row, kept for the goals at the end. RunCase fills it by position, so the order of the
// fields must match its initialiser; a field put in the middle would shift the doubles after it
// without a compile error.
struct CaseResult {
  int warriors = 0;
  bool heavy = false;
  double median = 0, p99 = 0, max = 0, physics = 0, navigation = 0, behaviours = 0, animation = 0, destruction = 0;
  double walkInNavP99 = 0, pairs = 0;
};

// Medians over the repeats of each figure.
CaseResult RunCase(const Bench& bench, int warriors, bool heavy) {
  // One entry per repeat goes into each list, so every figure is first reduced within a run and
  // then across runs.
  std::vector<double> med, p99, mx, ph, nv, bh, an, de, walk, pairs;
  for (int r = 0; r < bench.repeat; ++r) {
    // Repeats differ only by seed (3, 4, 5 for three of them), and each case uses the same seeds,
    // which keeps the cases comparable.
    const FrameTimes t = MeasureFrames(bench, warriors, heavy, 3 + static_cast<uint64_t>(r));
    med.push_back(Median(t.total));
    p99.push_back(P99(t.total));
    // At q = 1.0 the rank equals the size and is clamped to the last index, which is the largest
    // frame time. The reported max is thus the median of the runs' maxima, not the worst frame of
    // them all.
    mx.push_back(Quantile(t.total, 1.0));
    ph.push_back(Median(t.physics));
    nv.push_back(Median(t.navigation));
    bh.push_back(Median(t.behaviours));
    an.push_back(Median(t.animation));
    de.push_back(Median(t.destruction));
    walk.push_back(P99(t.walkInNavigation));
    pairs.push_back(t.touchingPairs);
  }
  CaseResult c{warriors, heavy, MedianOf(med), MedianOf(p99), MedianOf(mx), MedianOf(ph), MedianOf(nv), MedianOf(bh),
               MedianOf(an), MedianOf(de), MedianOf(walk), MedianOf(pairs)};
  std::printf("| %3d | %-7s | %6.3f | %6.3f | %6.3f | %6.3f | %6.3f | %6.3f | %6.3f | %6.3f | %6.0f |\n", warriors,
              heavy ? "heavy" : "natural", c.median, c.p99, c.max, c.physics, c.navigation, c.behaviours, c.animation,
              c.destruction, c.pairs);
  // Shows the row as soon as its case ends, even when stdout is a pipe or a file, since the cases
  // still to come take long.
  std::fflush(stdout);
  return c;
}

// Only prints the verdict: a goal that is not met doesn't change the exit status.
void Goal(const char* what, const std::string& measured, const std::string& goal, bool met) {
  std::printf("| %-58s | %-30s | %-22s | %-4s |\n", what, measured.c_str(), goal.c_str(), met ? "met" : "NOT");
}

// Every conversion in the format must take a double, so whole numbers are printed with %.0f.
// Arguments beyond those the format uses are ignored, and text longer than 159 characters is cut.
std::string Fmt(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  bench.scenePath = std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the option's value by moving i itself, so the loop doesn't read that value as an
    // option.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--scene") bench.scenePath = next();
    else if (a == "--frames") bench.frames = std::atoi(next());
    else if (a == "--headless-frames") bench.headlessFrames = std::atoi(next());
    else if (a == "--repeat") bench.repeat = std::max(1, std::atoi(next()));
    else if (a == "--quick") {
      // Options apply from left to right: a --frames after --quick replaces the 600, one before it
      // is overwritten.
      bench.frames = 600;
      bench.headlessFrames = 7200;
      bench.repeat = 1;
    } else {
      std::fprintf(stderr, "usage: archer-fight-bench [--scene FILE] [--frames N] [--headless-frames N] [--repeat N] [--quick]\n");
      return 2;
    }
  }
  std::printf("Fight frames on the shipped arena, ms (medians of %d runs of %d fight frames; parts are medians)\n\n", bench.repeat,
              bench.frames);
  std::printf("| warriors | fight | median | p99 | max | physics | navigation | behaviours | animation | destruction | touching pairs |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::vector<CaseResult> natural, heavy;
  // The goals below pick cases by position: index 2 is 50 warriors and 3 is 100, here and in the
  // heavy list.
  for (int n : {10, 30, 50, 100}) natural.push_back(RunCase(bench, n, false));
  for (int n : {10, 30, 50, 100}) heavy.push_back(RunCase(bench, n, true));

  std::printf("\nThe engine beside bare engines of the same bodies and agents, 50 warriors (ms, medians)\n\n");
  std::printf(
      "| fight | physics step | bare Bullet | ratio | going on: step | bare | ratio | crowd update | bare dtCrowd | ratio | "
      "agents |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  SideBySide sides[2];
  for (int h = 0; h < 2; ++h) {
    std::vector<double> pr, pm, pb, mr, mm, mb, cr, cm, cb;
    int agents = 0;
    for (int r = 0; r < bench.repeat; ++r) {
      const SideBySide s = MeasureSideBySide(bench, 50, h == 1, 3 + static_cast<uint64_t>(r));
      pr.push_back(s.physicsRatio), pm.push_back(s.physicsMs), pb.push_back(s.barePhysicsMs);
      mr.push_back(s.movingRatio), mm.push_back(s.movingMs), mb.push_back(s.bareMovingMs);
      cr.push_back(s.crowdRatio), cm.push_back(s.crowdMs), cb.push_back(s.bareCrowdMs);
      agents = s.agents;
    }
    // The ratio is the median of the runs' ratios, so it need not equal the quotient of the two
    // medians beside it. With runs of 2/1, 3/2 and 10/4 ms the ratio is 2.00x, while the medians
    // are 3 and 2 ms.
    sides[h] = SideBySide{MedianOf(pr), MedianOf(pm), MedianOf(pb), MedianOf(mr), MedianOf(mm),
                          MedianOf(mb), MedianOf(cr), MedianOf(cm), MedianOf(cb), agents};
    const SideBySide& s = sides[h];
    std::printf("| %s | %.3f | %.3f | %.2fx | %.3f | %.3f | %.2fx | %.3f | %.3f | %.2fx | %d |\n", h ? "heavy" : "natural",
                s.physicsMs, s.barePhysicsMs, s.physicsRatio, s.movingMs, s.bareMovingMs, s.movingRatio, s.crowdMs, s.bareCrowdMs,
                s.crowdRatio, agents);
    std::fflush(stdout);
  }

  std::printf("\nWhole fights back to back, headless, %d frames\n\n| warriors | x real time |\n|---|---|\n", bench.headlessFrames);
  double speed[2];
  for (int k = 0; k < 2; ++k) {
    std::vector<double> s;
    // The default 36000 frames are 600 game seconds, so a speed of 400x means 1.5 s of wall time
    // per repeat.
    for (int r = 0; r < bench.repeat; ++r) s.push_back(MeasureHeadless(bench, k ? 50 : 10, 3 + static_cast<uint64_t>(r)));
    speed[k] = MedianOf(s);
    std::printf("| %d | %.0fx |\n", k ? 50 : 10, speed[k]);
    std::fflush(stdout);
  }
  // The arena's first visit builds its navigation mesh; later ones take the one kept on their
  // thread, which this thread has by now. A thread of its own has none kept.
  LoadTimes first;
  // The join must come before `first` is read, as the thread writes it through a reference.
  std::thread([&] { first = MeasureLoad(bench); }).join();
  std::vector<double> loads;
  int builds = first.meshBuilds;
  for (int r = 0; r < bench.repeat; ++r) {
    const LoadTimes l = MeasureLoad(bench);
    loads.push_back(l.ms);
    // Keeps the largest count of any load, so a single visit with more than one build is enough to
    // miss the goal.
    builds = std::max(builds, l.meshBuilds);
  }

  std::printf("\nGoals\n\n| what | measured | goal | |\n|---|---|---|---|\n");
  const CaseResult& h50 = heavy[2];
  Goal("whole frame, 50 warriors, heavy", Fmt("median %.3f, p99 %.3f, max %.2f ms", h50.median, h50.p99, h50.max), "p99 <= 0.6 ms",
       h50.p99 <= 0.6);
  // Growth compares 100 warriors with 50: medians of 0.2 and 0.4 ms give 2.00x. The guard avoids
  // dividing by a zero median.
  const double growth = natural[2].median > 0 ? natural[3].median / natural[2].median : 0;
  // Two Fmt calls are joined because one carries at most four numbers; the bracket opened in the
  // first is closed in the second.
  Goal("growth, natural: 100 warriors / 50",
       Fmt("%.2fx (%.3f / %.3f / %.3f", growth, natural[0].median, natural[1].median, natural[2].median) +
           Fmt(" / %.3f ms)", natural[3].median),
       "<= 2.2x", growth <= 2.2);
  for (int h = 0; h < 2; ++h) {
    const SideBySide& s = sides[h];
    // The slower of the standing and the moving comparison decides, so both must keep within
    // 1.15x.
    const double worst = std::max(s.physicsRatio, s.movingRatio);
    Goal(h ? "physics step vs bare Bullet, heavy" : "physics step vs bare Bullet, natural",
         Fmt("%.2fx standing, %.2fx going on", s.physicsRatio, s.movingRatio), "<= 1.15x", worst <= 1.15);
  }
  Goal("crowd update, 50 agents, vs bare dtCrowd", Fmt("%.2fx", sides[0].crowdRatio), "<= 1.1x", sides[0].crowdRatio <= 1.1);
  Goal("crowd update, walk-in p99 (natural, 50)", Fmt("%.3f ms", natural[2].walkInNavP99), "<= 0.15 ms", natural[2].walkInNavP99 <= 0.15);
  Goal("headless whole fights, 10 warriors", Fmt("%.0fx real time", speed[0]), ">= 1000x", speed[0] >= 1000);
  Goal("headless whole fights, 50 warriors", Fmt("%.0fx real time", speed[1]), ">= 400x", speed[1] >= 400);
  Goal("scene load to first frame", Fmt("%.1f ms first visit, %.1f ms again; %.0f mesh build", first.ms, MedianOf(loads), builds),
       "one build", builds == 1);
  // Printed without Goal, since nothing here measures it and the verdict has to stay blank.
  std::printf("| %-58s | %-30s | %-22s | %-4s |\n", "window 540x960, software GL, 50 warriors", "(the renderer's benchmark)",
              "60 fps, sim+submit<=4ms", "");
  return 0;
}

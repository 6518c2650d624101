// The fight benchmark's measurements: frames of the fight by part, the engine's physics and crowd
// beside bare engines of the same bodies and agents, whole headless runs, and a scene load.
#pragma once

#include <string>
#include <vector>

namespace fight_bench {

struct Bench {
  std::string scenePath;  // the shipped scene
  int frames = 1800;      // fight frames measured per case
  int headlessFrames = 36000;
  int repeat = 3;
};

// Milliseconds of the fight frames of one case, by part.
struct FrameTimes {
  std::vector<double> total, physics, navigation, behaviours, animation, destruction;
  std::vector<double> walkInNavigation;  // the crowd in the first 5 s of each fight
  double touchingPairs = 0.0;
};

FrameTimes MeasureFrames(const Bench& bench, int warriors, bool heavy, uint64_t seed);

// The engine's step (and crowd update) over the bare engine's, ratio of medians, taken in the
// fight: the crowd while the warriors walk in, the physics once they stand around the boss (the
// two stepped by turns, nothing else moving) and as the fight goes on from there (each frame
// played whole, a bare world following the engine's moves).
struct SideBySide {
  double physicsRatio = 0.0, physicsMs = 0.0, barePhysicsMs = 0.0;
  double movingRatio = 0.0, movingMs = 0.0, bareMovingMs = 0.0;  // the physics as the fight goes on
  double crowdRatio = 0.0, crowdMs = 0.0, bareCrowdMs = 0.0;
  int agents = 0;
};
SideBySide MeasureSideBySide(const Bench& bench, int warriors, bool heavy, uint64_t seed);

// Game seconds per wall second over whole fights played back to back, as the program runs them
// (headless, the bot, an SQLite store).
double MeasureHeadless(const Bench& bench, int warriors, uint64_t seed);

// Milliseconds from the scene's text to the end of the first frame, and navigation mesh builds.
struct LoadTimes {
  double ms = 0.0;
  int meshBuilds = 0;
};
LoadTimes MeasureLoad(const Bench& bench);

}  // namespace fight_bench

// The game clock. Game time is scaled by timeScale; at a time scale of 0 it stands still, and so
// it does while anything holds it (pauses hold it: they leave the game's own time scale alone).
#pragma once

#include <cstdint>

namespace platform {

struct GameTime {
  double time = 0.0;              // game seconds since the engine started
  double unscaledTime = 0.0;
  float deltaTime = 0.0f;         // this frame's game time: unscaledDeltaTime * scale()
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;         // = 1; 0 freezes waits, delayed calls and physics steps
  float fixedDeltaTime = 1.0f / 60.0f;
  double fixedTime = 0.0;
  uint64_t frameCount = 0;        // frames begun so far; the first frame is 1
  int targetFrameRate = -1;       // = -1: as the platform likes; the window honours it
  int vSyncCount = 1;             // = 1: wait for the display; 0 lets targetFrameRate pace frames
  int holds = 0;                  // pauses holding the clock still

  // The scale game time runs at now: the game's own, or 0 while held.
  float scale() const { return holds > 0 ? 0.0f : timeScale; }
};

// Timers come due this close to their time, so that sums of 1/60 s land on whole delays.
constexpr double kTimerEpsilon = 1e-6;

}  // namespace platform

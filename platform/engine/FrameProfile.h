// Where a frame's time went, part by part, for benchmarks and tools. The engine fills one when it
// is given one (Engine::SetFrameProfile) and reads no clock otherwise.
#pragma once

#include <chrono>

namespace platform {

struct FrameProfile {
  // Seconds of the last frame.
  double physics = 0.0;      // the physics steps with their contact events
  double navigation = 0.0;   // the agents' crowd update
  double behaviours = 0.0;   // Start, FixedUpdate, Update, timers and routines, LateUpdate, end of frame
  double animation = 0.0;
  double render = 0.0;
  double destruction = 0.0;  // deferred destruction (and a pending scene load)
  double total = 0.0;

  void Clear() { *this = FrameProfile{}; }
};

// Adds the time from its making to its end to one part of a profile; does nothing without one.
class ProfileScope {
 public:
  ProfileScope(FrameProfile* profile, double FrameProfile::*part) : profile_(profile), part_(part) {
    if (profile_) start_ = std::chrono::steady_clock::now();
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;
  ~ProfileScope() {
    if (profile_) profile_->*part_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  FrameProfile* profile_;
  double FrameProfile::*part_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace platform

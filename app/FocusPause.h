// Holds the game still while its window is in the background (unfocused or minimised): game time
// stands still and the sound is off. The time scale the game had is kept and given back on
// return, unless the game set a time scale of its own meanwhile; the game freezes and releases
// time itself (the tutorial does), so the pause must not overwrite what it chose.
#pragma once

#include "platform/core/GameTime.h"

namespace app {

class FocusPause {
 public:
  // Once a frame, before the frame runs: whether the window is in front. Returns true when the
  // pause began or ended this call (the caller then turns the sound off or on).
  bool Update(bool inFront, platform::GameTime& time) {
    if (!inFront && !paused_) {
      paused_ = true;
      saved_ = time.timeScale;
      time.timeScale = 0.0f;
      return true;
    }
    if (inFront && paused_) {
      paused_ = false;
      // Anything but the pause's own 0 was set by the game while it was away: that one stays.
      if (time.timeScale == 0.0f) time.timeScale = saved_;
      return true;
    }
    return false;
  }
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float saved_ = 1.0f;
};

}  // namespace app

// Holds the game still while its window is in the background (unfocused or minimised): game time
// stands still and the sound is off. It holds the clock rather than setting the time scale, so the
// game's own time scale (the tutorial freezes and releases time itself) is what it finds on return.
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
      ++time.holds;
      return true;
    }
    if (inFront && paused_) {
      paused_ = false;
      --time.holds;
      return true;
    }
    return false;
  }
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
};

}  // namespace app

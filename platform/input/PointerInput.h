// The primary pointer (a finger, or the mouse on desktop) as the game reads it each frame.
// The window, the tests and replays all feed the same stream of events; the engine applies the
// queued events at the start of each frame.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  Vec2 position{0.0f};  // pixels from the bottom-left corner
};

class PointerInput {
 public:
  void Push(const PointerEvent& event) { queued_.push_back(event); }
  // Applies the events queued since the last frame.
  void BeginFrame();

  bool pressedThisFrame() const { return pressed_; }
  bool held() const { return held_; }
  bool releasedThisFrame() const { return released_; }
  // Last known position, also while the pointer is up.
  Vec2 position() const { return position_; }

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // The events applied this frame, in order (widgets read them).
  const std::vector<PointerEvent>& frameEvents() const { return frame_; }

 private:
  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> frame_;
  bool pressed_ = false;
  bool held_ = false;
  bool released_ = false;
  Vec2 position_{0.0f};
  int width_ = 1080;
  int height_ = 1920;
};

}  // namespace platform

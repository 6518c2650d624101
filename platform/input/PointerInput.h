// The primary pointer (a finger, or the mouse on desktop) as the game reads it each frame.
// The window, the tests and replays all feed the same stream of events; the engine applies the
// queued events at the start of each frame.
//
// Several fingers may be down at once. The primary pointer is the first finger down, until it
// lifts; the others are tracked but never move or release it, so a second finger cannot drag the
// joystick away from the thumb that holds it. Everything that reads the pointer (widgets, the
// joystick, the attack) sees the primary pointer only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vector.h"

namespace platform {

struct PointerEvent {
  // Cancel ends a press without the finger lifting over anything (the window went to the
  // background while it was held): the press is over, but it clicks nothing.
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Move;
  Vec2 position{0.0f};  // pixels from the bottom-left corner
  int64_t finger = 0;   // = 0; which finger (the mouse is finger 0)
};

class PointerInput {
 public:
  void Push(const PointerEvent& event) { queued_.push_back(event); }
  // The events pushed since the last frame, not yet applied (a recording reads them).
  const std::vector<PointerEvent>& queued() const { return queued_; }
  // Applies the events queued since the last frame.
  void BeginFrame();

  bool pressedThisFrame() const { return pressed_; }
  bool held() const { return held_; }
  bool releasedThisFrame() const { return released_; }
  // Last known position of the primary pointer, also while it is up.
  Vec2 position() const { return position_; }
  // Fingers down now, the primary one included.
  int fingersDown() const { return static_cast<int>(down_.size()); }

  // Set by the widgets when the primary pointer's press landed on one that takes clicks: that
  // press belongs to the widget, not to the game under it. Cleared by the next press.
  bool pressOnWidget() const { return pressOnWidget_; }
  void SetPressOnWidget() { pressOnWidget_ = true; }

  // Widgets take no press that goes down before this unscaled time: a button that brings in a new
  // screen keeps the second tap of a quick double tap off whatever the new screen has there.
  void HoldWidgetsUntil(double unscaledTime) { widgetsHeldUntil_ = unscaledTime; }
  double widgetsHeldUntil() const { return widgetsHeldUntil_; }

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // The primary pointer's events applied this frame, in order (widgets read them).
  const std::vector<PointerEvent>& frameEvents() const { return frame_; }

 private:
  bool IsDown(int64_t finger) const;

  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> applying_;
  std::vector<PointerEvent> frame_;
  std::vector<int64_t> down_;  // fingers down, in the order they went down
  int64_t primary_ = 0;        // meaningful while held_
  bool pressed_ = false;
  bool held_ = false;
  bool released_ = false;
  bool pressOnWidget_ = false;
  double widgetsHeldUntil_ = 0.0;
  Vec2 position_{0.0f};
  int width_ = 1080;
  int height_ = 1920;
};

}  // namespace platform

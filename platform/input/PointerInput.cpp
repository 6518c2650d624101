#include "platform/input/PointerInput.h"

#include <algorithm>

namespace platform {

bool PointerInput::IsDown(int64_t finger) const { return std::find(down_.begin(), down_.end(), finger) != down_.end(); }

void PointerInput::BeginFrame() {
  applying_.swap(queued_);
  queued_.clear();
  frame_.clear();
  pressed_ = false;
  released_ = false;
  for (const PointerEvent& e : applying_) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        if (IsDown(e.finger)) break;  // a repeated down of a finger already down
        down_.push_back(e.finger);
        // Only a finger that goes down while no pointer is held becomes the primary one; a finger
        // that was already down when the primary lifted stays secondary.
        if (held_) break;
        primary_ = e.finger;
        held_ = true;
        pressed_ = true;
        pressOnWidget_ = false;
        position_ = e.position;
        frame_.push_back(e);
        break;
      case PointerEvent::Kind::Move:
        // With nothing down the mouse hovers: that keeps the last position current.
        if (held_ ? e.finger == primary_ : down_.empty()) {
          position_ = e.position;
          frame_.push_back(e);
        }
        break;
      case PointerEvent::Kind::Up:
      case PointerEvent::Kind::Cancel:
        if (!IsDown(e.finger)) break;
        std::erase(down_, e.finger);
        if (!held_ || e.finger != primary_) break;
        held_ = false;
        released_ = true;
        position_ = e.position;
        frame_.push_back(e);
        break;
    }
  }
  applying_.clear();
}

}  // namespace platform

#include "platform/input/PointerInput.h"

namespace platform {

void PointerInput::BeginFrame() {
  frame_.swap(queued_);
  queued_.clear();
  pressed_ = false;
  released_ = false;
  for (const PointerEvent& e : frame_) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down && !held_) {
      pressed_ = true;
      held_ = true;
    } else if (e.kind == PointerEvent::Kind::Up && held_) {
      released_ = true;
      held_ = false;
    }
  }
}

}  // namespace platform

// What a component implements to receive pointer events from the event system. The handler for
// an event is the first one on the hit element or up its parents that takes that event.
#pragma once

#include <cstdint>

#include "platform/core/Vector.h"

namespace platform {

struct PointerData {
  Vec2 position{0.0f};       // pixels from the bottom-left
  Vec2 pressPosition{0.0f};  // where the pointer went down
  Vec2 delta{0.0f};          // movement since the last event
};

class PointerHandler {
 public:
  enum Events : uint8_t { kPressDown = 1, kPressDrag = 2, kPressUp = 4, kPressClick = 8 };
  virtual ~PointerHandler() = default;
  // Which of the events this handler takes.
  virtual uint8_t PointerEvents() const = 0;
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
  virtual void OnPointerClick(const PointerData&) {}
};

}  // namespace platform

// The joystick's value event: the scene binds listeners to it by name, each an operation that
// takes a two-axis value, e.g. [{"target": "/Hero", "operation": "GetMovementVector"}].
#pragma once

#include <vector>

#include "platform/scene/NamedCall.h"

namespace game {

struct JoystickEvent {
  std::vector<platform::NamedCall> listeners;

  bool Exists() const { return !listeners.empty(); }
  void Invoke(platform::Vec2 value) const {
    for (const platform::NamedCall& call : listeners) call.Invoke(platform::CallArgument(value));
  }
};

}  // namespace game

namespace platform {

// Written as its list of listeners.
template <>
struct FieldTraits<game::JoystickEvent> : ReadAs<&game::JoystickEvent::listeners> {};

}  // namespace platform

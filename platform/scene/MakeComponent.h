// Making a component and telling its class: what the scene objects and the class registry need
// beyond a component's own header.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/scene/Component.h"

namespace platform {

// Makes a component of class T that knows which frame and contact hooks it has.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->SetFrameHooks(FrameHooksOf<T>());
  c->SetContactHooks(ContactHooksOf<T>());
  return c;
}

// The most derived class of a component, for class look-ups.
inline std::type_index TypeOf(const Component& component) { return typeid(component); }

}  // namespace platform

// A call by name set in a scene file: an operation of a component on a target object, with an
// optional argument. Resolved and checked at load (button clicks, the joystick's value event):
//
//   {"target": "/UI/Flow", "operation": "StartGame"}
//   {"target": "/Hero", "operation": "GetMovementVector"}        // argument given when raised
#pragma once

#include <string>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Describe.h"

namespace platform {

class Registry;

struct NamedCall {
  Ref<SceneObject> target;
  std::string operation;
  CallArgument argument;  // used when the caller passes none
  // Filled at load: the component that has the operation, and the operation.
  Ref<Component> component;
  const OperationInfo* resolved = nullptr;

  // Calls the operation with the configured argument (or with `argument` when given).
  void Invoke() const;
  void Invoke(const CallArgument& value) const;
};

// Finds the component of target that has the operation; empty with a reason when none has.
std::string ResolveNamedCall(const Registry& registry, NamedCall& call);

// Read as {"target", "operation", "argument"}, resolved once every object exists.
template <>
struct FieldTraits<NamedCall> {
  static const TypeInfo& Type();
};

}  // namespace platform

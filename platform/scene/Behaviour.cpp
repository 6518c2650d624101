/*
 * Finds an operation by name in the caller's own registered class and hands it to the scene to run
 * after the delay.
 */
#include "platform/scene/Behaviour.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

void Behaviour::Invoke(std::string_view operation, float delay) {
  const ClassInfo& info = engine().registry().Of(*this);
  const OperationInfo* op = info.FindOperation(operation);
  ARCHER_ASSERT(op != nullptr && op->argument == ArgumentKind::None,
                "a delayed call names an operation without arguments of its own class");
  // Nothing is scheduled for an unknown name.
  if (!op) return;
  scene().InvokeOperation(*this, delay, *op);
}

}  // namespace platform

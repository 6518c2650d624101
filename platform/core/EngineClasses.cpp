#include "platform/core/EngineClasses.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace platform {

void RegisterEngineClasses(Registry& registry) {
  // Engine components are added here as they are built.
  (void)registry;
}

void InstallEngineParts(Engine& engine) { (void)engine; }

}  // namespace platform

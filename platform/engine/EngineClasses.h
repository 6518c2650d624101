// Registers the engine's own components (colliders, widgets...) and adds the engine parts each
// new scene needs.
#pragma once

namespace platform {

class Engine;
class Registry;

void RegisterEngineClasses(Registry& registry);
void InstallEngineParts(Engine& engine);

}  // namespace platform

// Fuzz target: any bytes as a scene file. Loading must end in a scene or a message, never in a
// crash, a hang, a sanitizer report or an allocation beyond reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/GameClasses.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace {

struct World {
  World() {
    platform::RegisterEngineClasses(registry);
    game::RegisterGameClasses(registry);
    platform::InstallEngineParts(engine);
  }
  platform::Registry registry;
  platform::MemoryPrefStore prefs;
  platform::Engine engine{registry, prefs, 1};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();
  std::string error;
  auto scene = world->engine.BuildSceneText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
  // A failed load always says why.
  if (!scene && error.empty()) __builtin_trap();
  return 0;
}

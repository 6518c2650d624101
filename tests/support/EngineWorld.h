// A small world for the engine's own tests: a registry with the engine's classes (plus any the
// test adds), an in-memory store, and frames of exactly 1/60 s. It knows nothing of the game.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace testing_support {

class EngineWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  EngineWorld() {
    platform::RegisterEngineClasses(registry);
    platform::InstallEngineParts(engine);
  }

  // An empty scene to build in code.
  platform::Scene& Empty() { return engine.StartEmptyScene(); }

  // Loads a scene from JSON text; false (with the message in lastError) when it does not load.
  bool Load(std::string_view json) { return engine.LoadSceneText(json, "test.json", lastError); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }

  platform::Scene& scene() { return *engine.scene(); }

  platform::Registry registry;
  platform::MemoryPrefStore prefs;
  platform::Engine engine{registry, prefs, 1234};
  std::string lastError;
};

}  // namespace testing_support

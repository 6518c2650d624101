// Fuzz target: any bytes as an input script, parsed, checked against a small scene and played.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "app/InputScript.h"
#include "game/GameClasses.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Button", "components": [{"class": "UIRect"}, {"class": "Image"}, {"class": "Button"}]}]},
  {"name": "Plain"}]})";

struct World {
  World() {
    platform::RegisterEngineClasses(registry);
    game::RegisterGameClasses(registry);
    platform::InstallEngineParts(engine);
    std::string error;
    if (!engine.LoadSceneText(kScene, "fuzz-scene.json", error)) __builtin_trap();
  }
  platform::Registry registry;
  platform::MemoryPrefStore prefs;
  platform::Engine engine{registry, prefs, 1};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();
  app::InputScript script;
  std::string error;
  if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jsonl", error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!script.CheckPaths(*world->engine.scene(), error)) return 0;
  if (const auto& screen = script.screen()) world->engine.input().SetScreenSize(screen->width, screen->height);
  // Every line at once, into one frame.
  script.Feed(std::numeric_limits<int64_t>::max(), world->engine);
  world->engine.Step(1.0f / 60.0f);
  return 0;
}

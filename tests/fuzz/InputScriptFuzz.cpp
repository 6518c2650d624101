// Fuzz target: any bytes as an input script, parsed, checked against a small scene and played.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "app/InputScript.h"
#include "support/TestWorld.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Button", "components": [{"class": "UIRect"}, {"class": "Image"}, {"class": "Button"}]}]},
  {"name": "Plain"}]})";

// The engine and the game with the small scene loaded.
testing_support::TestWorld* NewWorld() {
  auto* world = new testing_support::TestWorld();
  if (!world->Load(kScene)) __builtin_trap();
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::TestWorld* world = NewWorld();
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

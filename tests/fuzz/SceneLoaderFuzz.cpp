// Fuzz target: any bytes as a scene file. Loading must end in a scene or a message, never in a
// crash, a hang, a sanitizer report or an allocation beyond reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/TestWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* world = new testing_support::TestWorld();
  std::string error;
  auto scene = world->engine.BuildSceneText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
  // A failed load always says why.
  if (!scene && error.empty()) __builtin_trap();
  return 0;
}

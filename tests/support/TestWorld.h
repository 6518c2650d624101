// A small world for the game's tests: the engine's world with the game's classes registered too.
#pragma once

#include "game/GameClasses.h"
#include "support/EngineWorld.h"

namespace testing_support {

class TestWorld : public EngineWorld {
 public:
  TestWorld() { game::RegisterGameClasses(registry); }
};

}  // namespace testing_support

// Whole games of the shipped arena played by the bot, headless, from a fresh in-memory store.
#pragma once

#include <string>

#include "app/AutoPlayer.h"
#include "support/TestWorld.h"

namespace testing_support {

// Plays until the bot has finished `fights` fights or `maxFrames` have run; the world keeps the
// store, so a caller can look at it afterwards.
inline void PlayFights(TestWorld& world, app::AutoPlayer& bot, size_t fights, int maxFrames) {
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  if (!world.engine.LoadSceneNow(0, error)) return;
  for (int frame = 0; frame < maxFrames && bot.fights().size() < fights; ++frame) {
    bot.BeforeFrame(world.engine);
    world.Step();
    bot.AfterFrame(world.engine);
  }
}

}  // namespace testing_support

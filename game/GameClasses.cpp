#include "game/GameClasses.h"

#include "platform/scene/Registry.h"

namespace game {

void RegisterGameClasses(platform::Registry& registry) {
  // The game's behaviour classes are added here as they are built.
  (void)registry;
}

}  // namespace game

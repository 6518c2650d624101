// Every game class that scene files and calls by name can use.
#pragma once

namespace platform {
class Registry;
}

namespace game {

void RegisterGameClasses(platform::Registry& registry);

}  // namespace game

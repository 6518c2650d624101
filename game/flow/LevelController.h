// Dresses the arena in the environment the saved "Level" chooses, and moves "Level" on after
// every fight for the next scene load.
#pragma once

#include <vector>

#include "game/flow/Levels.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class LevelController : public platform::Behaviour {
 public:
  std::vector<Levels> levels;
  int numberOfLevel = 0;

  static void Describe(platform::ClassBuilder<LevelController>& c) {
    c.Field("levels", &LevelController::levels).Operation("ChangeLevel", &LevelController::ChangeLevel);
  }

  void Start() override {
    InitializationSave();
    InitializationLevel();
  }
  void InitializationSave();
  void InitializationLevel();
  void ChangeLevel();
};

}  // namespace game

// Starts the social service when the scene is created, reports the app as activated, and pauses
// game time while the service's own screens cover the game.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {
class SceneHost;
}

namespace game {

class SocialSdkManager : public platform::Behaviour {
 public:
  static void Describe(platform::ClassBuilder<SocialSdkManager>& c) {
    c.Operation("InitCallback", &SocialSdkManager::InitCallback).Operation("OnHideGame", &SocialSdkManager::OnHideGame);
  }

  void Awake() override;
  void InitCallback() { InitCallback(engine()); }
  void OnHideGame(bool isGameShown) { OnHideGame(engine(), isGameShown); }

  // The service may call back after this scene is gone: the callbacks need only the engine.
  static void InitCallback(platform::SceneHost& engine);
  static void OnHideGame(platform::SceneHost& engine, bool isGameShown);
};

}  // namespace game

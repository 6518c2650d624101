/*
 * Awake activates a social service that is already running; otherwise it starts one and leaves
 * activation to InitCallback.
 */
#include "game/flow/SocialSdkManager.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneHost.h"
#include "platform/services/SocialService.h"

namespace game {

void SocialSdkManager::Awake() {
  platform::SceneHost* e = &engine();
  platform::SocialService& social = e->social();
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  social.Initialize([e] { InitCallback(*e); }, [e](bool isGameShown) { OnHideGame(*e, isGameShown); });
}

void SocialSdkManager::InitCallback(platform::SceneHost& engine) {
  if (engine.social().IsInitialized()) {
    engine.social().ActivateApp();
  } else {
    platform::LogError("the social service failed to initialise");
  }
}

void SocialSdkManager::OnHideGame(platform::SceneHost& engine, bool isGameShown) {
  // Hidden gives scale 0, shown gives 1; the pause menu's hold is counted apart in time().holds
  // and is not touched here.
  engine.time().timeScale = isGameShown ? 1.0f : 0.0f;
}

}  // namespace game

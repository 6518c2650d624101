// The pause of a fight: the pause button stops game time and opens a window with resume and the
// sound switch; resume closes it and gives the fight back the time it had (the tutorial's frozen
// steps stay frozen).
#pragma once

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/Graphic.h"

namespace game {

class PauseMenu : public platform::Behaviour {
 public:
  platform::Ref<platform::SceneObject> pauseButton;
  platform::Ref<platform::SceneObject> window;
  platform::Ref<platform::TextLabel> soundLabel;  // says whether the sound is on

  static void Describe(platform::ClassBuilder<PauseMenu>& c) {
    c.Field("pauseButton", &PauseMenu::pauseButton)
        .Field("window", &PauseMenu::window)
        .Field("soundLabel", &PauseMenu::soundLabel)
        .Operation("Pause", &PauseMenu::Pause)
        .Operation("Resume", &PauseMenu::Resume);
  }

  void LateUpdate() override;
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float timeScaleBefore_ = 1.0f;
};

}  // namespace game

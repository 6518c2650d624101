// The pause of a fight: the pause button holds game time still and opens a window with resume and
// the sound switch; resume closes it and lets go. The hold leaves the game's own time scale alone,
// so what the game sets meanwhile (the tutorial freezing a step) stands after resume.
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
  void OnDestroy() override;
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
};

}  // namespace game

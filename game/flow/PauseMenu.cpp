#include "game/flow/PauseMenu.h"

#include "game/flow/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneObject.h"

namespace game {

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  timeScaleBefore_ = engine().time().timeScale;
  engine().time().timeScale = 0.0f;
  platform::SetActive(window, true);
  platform::SetActive(pauseButton, false);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  engine().time().timeScale = timeScaleBefore_;
  platform::SetActive(window, false);
  platform::SetActive(pauseButton, true);
}

void PauseMenu::LateUpdate() {
  if (!paused_) return;
  platform::TextLabel* label = soundLabel.get();
  const char* text = Prefs().ReadInt(keys::kSoundEnable) == 1 ? "SOUND: ON" : "SOUND: OFF";
  if (label && label->text != text) label->text = text;
}

}  // namespace game

#include "game/flow/PauseMenu.h"

#include "game/flow/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneObject.h"

namespace game {

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  ++engine().time().holds;
  platform::SetActive(window, true);
  platform::SetActive(pauseButton, false);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  --engine().time().holds;
  platform::SetActive(window, false);
  platform::SetActive(pauseButton, true);
}

void PauseMenu::OnDestroy() {
  // A scene that goes while paused does not leave the clock held for the next one.
  if (paused_) --engine().time().holds;
  paused_ = false;
}

void PauseMenu::LateUpdate() {
  if (!paused_) return;
  platform::TextLabel* label = soundLabel.get();
  const char* text = Prefs().ReadInt(keys::kSoundEnable) == 1 ? "SOUND: ON" : "SOUND: OFF";
  if (label && label->text != text) label->text = text;
}

}  // namespace game

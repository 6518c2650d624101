/*
 * Keeps the saved sound and vibration flags, the master volume and the switch's picture in step.
 * Initialization reapplies the saved state through EnableSound or DisableSound, Toggle goes to the
 * opposite of the saved sound flag, and quitting writes the flags again from the picture.
 */
#include "game/flow/SoundVibrationController.h"

#include "game/flow/PrefKeys.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace game {

void SoundVibrationController::Initialization() {
  // Must come before the read below: it fills in a missing flag and brings a stray one into 0 to
  // 1, so a stored 5 is read as 1.
  EnsureDefault(Prefs(), keys::kSoundEnable);
  EnsureDefault(Prefs(), keys::kVibrationEnable);
  const int sound = Prefs().ReadInt(keys::kSoundEnable);
  // The sound flag alone decides: a store with sound 1 and vibration 0 loads with both at 1.
  if (sound == 1) {
    EnableSound();
  } else if (sound == 0) {
    DisableSound();
  }
}

void SoundVibrationController::EnableSound() {
  // Both flags are saved together, so they never differ in the store.
  platform::PrefBatch batch(Prefs());
  Prefs().WriteInt(keys::kSoundEnable, 1);
  Prefs().WriteInt(keys::kVibrationEnable, 1);
  engine().audio().masterVolume = 1.0f;
  if (auto* image = GetComponent<platform::Image>()) image->sprite = soundOn;
}

void SoundVibrationController::DisableSound() {
  platform::PrefBatch batch(Prefs());
  Prefs().WriteInt(keys::kSoundEnable, 0);
  Prefs().WriteInt(keys::kVibrationEnable, 0);
  engine().audio().masterVolume = 0.0f;
  if (auto* image = GetComponent<platform::Image>()) image->sprite = soundOff;
}

void SoundVibrationController::Toggle() {
  const int sound = Prefs().ReadInt(keys::kSoundEnable);
  if (sound == 0) {
    EnableSound();
  } else if (sound == 1) {
    DisableSound();
  }
  // Under a master volume of 0 this is silent: only switching on is heard.
  engine().audio().PlayOneShot(clickSound.get());
}

void SoundVibrationController::OnApplicationQuit() {
  // The picture has the last word.
  const auto* image = GetComponent<platform::Image>();
  if (!image) return;
  platform::PrefBatch batch(Prefs());
  // Testing soundOff itself keeps an unset picture from matching an image without a sprite. When
  // neither picture matches, the flags stay as they were.
  if (image->sprite == soundOff && soundOff) {
    Prefs().WriteInt(keys::kVibrationEnable, 0);
    Prefs().WriteInt(keys::kSoundEnable, 0);
  } else if (image->sprite == soundOn && soundOn) {
    Prefs().WriteInt(keys::kVibrationEnable, 1);
    Prefs().WriteInt(keys::kSoundEnable, 1);
  }
}

}  // namespace game

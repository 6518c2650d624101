// The switch that turns sound and vibration on and off together; it shows its state with one of
// two pictures on its own image and remembers it in the store.
#pragma once

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/ui/PointerHandler.h"

namespace game {

class SoundVibrationController : public platform::Behaviour, public platform::PointerHandler {
 public:
  platform::Ref<platform::Sprite> soundOn;
  platform::Ref<platform::Sprite> soundOff;
  platform::Ref<platform::AudioClip> clickSound;  // heard when the switch turns sound on

  static void Describe(platform::ClassBuilder<SoundVibrationController>& c) {
    c.Field("soundOn", &SoundVibrationController::soundOn)
        .Field("soundOff", &SoundVibrationController::soundOff)
        .Field("clickSound", &SoundVibrationController::clickSound)
        .Operation("EnableSound", &SoundVibrationController::EnableSound)
        .Operation("DisableSound", &SoundVibrationController::DisableSound)
        .Operation("Toggle", &SoundVibrationController::Toggle);
  }

  void Start() override { Initialization(); }
  void OnApplicationQuit() override;
  uint8_t PointerEvents() const override { return kPressClick; }
  void OnPointerClick(const platform::PointerData&) override { Toggle(); }

  void Initialization();
  void EnableSound();
  void DisableSound();
  // What a tap on the switch does.
  void Toggle();
};

}  // namespace game

// A button: a click on it, while interactable, runs its bindings in order.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/NamedCall.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Button : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  std::vector<NamedCall> onClick;
  Ref<AudioClip> clickSound;  // none: a silent button

  static void Describe(ClassBuilder<Button>& c) {
    c.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("clickSound", &Button::clickSound)
        .Operation("Click", &Button::Click);
  }

  uint8_t PointerEvents() const override { return kPressClick; }
  void OnPointerClick(const PointerData&) override { Click(); }
  // What a click does; ignored while not interactable.
  void Click();
};

}  // namespace platform

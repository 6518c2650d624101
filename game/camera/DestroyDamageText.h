// On a damage number's template: its own clip ends by calling DestroyGameObject.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class DestroyDamageText : public platform::Behaviour {
 public:
  static void Describe(platform::ClassBuilder<DestroyDamageText>& c) {
    c.Operation("DestroyGameObject", &DestroyDamageText::DestroyGameObject);
  }
  void DestroyGameObject() { Destroy(gameObject()); }
};

}  // namespace game

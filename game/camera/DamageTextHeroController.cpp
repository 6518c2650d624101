/*
 * Creates a popup as a child of this object and writes the damage on its label, so 12 reads "-12";
 * with no template set it does nothing.
 */
#include "game/camera/DamageTextHeroController.h"

#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"

namespace game {

void DamageTextHeroController::SpawnObject(int damage) {
  if (!damageTextHeroPrefab) return;
  damageText = &Instantiate(*damageTextHeroPrefab, transform().position(), transform().rotation(), &gameObject());
  if (auto* label = damageText->GetComponentInChildren<platform::TextLabel>()) label->text = "-" + std::to_string(damage);
}

}  // namespace game

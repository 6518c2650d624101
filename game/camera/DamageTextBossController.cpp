/*
 * Adds each hit to the running totals, then creates a popup as a child of this object and writes
 * the damage on its label. The popup is kept in damageText, which is how ChangeSettingColor finds
 * the one to style.
 */
#include "game/camera/DamageTextBossController.h"

#include <string>

#include "game/flow/PrefKeys.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"

namespace game {

void DamageTextBossController::SpawnObject(int damage, bool isHitMultiplier) {
  // Held at the top: an arrow of a saved damage near 2^31 hits for that much every time.
  damageShown = SaturatedAdd(damageShown, damage);
  if (isHitMultiplier) ++markHits;
  // The totals are already updated here, so they count hits even with no template set.
  if (!damageTextBossPrefab) return;
  // An x offset of 0.5 spreads popups from -0.5 to 0.5.
  const float r = Rng().Range(-randomOffset.x, randomOffset.x);
  const platform::Vec3 position = transform().position() + platform::Vec3(r, 0.0f, 0.0f);
  damageText = &Instantiate(*damageTextBossPrefab, position, transform().rotation(), &gameObject());
  if (auto* label = damageText->GetComponentInChildren<platform::TextLabel>()) label->text = std::to_string(damage);
  ChangeSettingColor(isHitMultiplier);
}

void DamageTextBossController::ChangeSettingColor(bool isHitMultiplier) {
  platform::SceneObject* popup = damageText.get();
  platform::TextLabel* label = popup ? popup->GetComponentInChildren<platform::TextLabel>() : nullptr;
  if (!label) return;
  if (isHitMultiplier) {
    label->color = multiplierColor.ToColor();
    label->fontSize = 1.5f;
  } else {
    // The size is left as the template has it.
    label->color = defaultColor.ToColor();
  }
}

}  // namespace game

#include "game/flow/ShopButton.h"

#include <cmath>

#include "game/flow/LevelingHero.h"
#include "game/flow/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace game {

void ShopButton::Start() {
  shop_ = FindObjectOfType<LevelingHero>();
  Update();
}

bool ShopButton::Affordable() const {
  const LevelingHero* shop = shop_.get();
  return shop && Prefs().ReadInt(keys::kCoins) >= shop->costLeveling;
}

bool ShopButton::SoldOut() const {
  const LevelingHero* shop = shop_.get();
  return sellsOutAtWarriorCap && shop && shop->WarriorsAtCap();
}

void ShopButton::Shake() {
  platform::UIRect* rect = GetComponent<platform::UIRect>();
  if (shakeLeft_ <= 0.0f && rect) rest_ = rect->anchoredPosition;
  shakeLeft_ = shakeSeconds;
}

void ShopButton::Pressed() {
  // Sold out: the coins are not what is missing.
  if (SoldOut()) {
    Shake();
    return;
  }
  if (Affordable()) return;
  Shake();
  // The buttons share one notice: the latest press holds it for its full time, and an earlier
  // press's time running out does not take it away.
  for (ShopButton* other : FindObjectsOfType<ShopButton>()) {
    if (other != this && other->notice.get() == notice.get()) other->noticeLeft_ = 0.0f;
  }
  noticeLeft_ = noticeSeconds;
  platform::SetActive(notice, true);
}

void ShopButton::Update() {
  const bool soldOut = SoldOut();
  platform::SetActive(coin, !soldOut);
  if (platform::TextLabel* label = price.get()) {
    label->gameObject().SetActive(!soldOut);
    const LevelingHero* shop = shop_.get();
    const int cost = shop ? shop->costLeveling : 0;
    if (cost != shownCost_) {
      shownCost_ = cost;
      label->text = std::to_string(cost);
    }
    label->color = Affordable() ? affordableColor : shortColor;
  }
  // Real time: the menu's clock may stand still.
  const float dt = engine().time().unscaledDeltaTime;
  if (shakeLeft_ > 0.0f) {
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    if (platform::UIRect* rect = GetComponent<platform::UIRect>()) {
      const float fade = shakeSeconds > 0.0f ? shakeLeft_ / shakeSeconds : 0.0f;
      rect->anchoredPosition = rest_ + platform::Vec2(std::sin(shakeLeft_ * 60.0f) * shakeDistance * fade, 0.0f);
    }
  }
  if (noticeLeft_ > 0.0f) {
    noticeLeft_ -= dt;
    if (noticeLeft_ <= 0.0f) platform::SetActive(notice, false);
  }
}

}  // namespace game

// One upgrade button of the shop: it shows the upgrade's price, in a colour that says whether the
// coins are enough, and when pressed without enough coins it shakes and says so. The warrior
// upgrade sells out at the shop's cap: there its button shows no price, and pressed it only shakes
// (its level reads MAX).
#pragma once

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/Graphic.h"

namespace game {

class LevelingHero;

class ShopButton : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> price;
  platform::Ref<platform::SceneObject> notice;  // "not enough coins", shown for a moment
  bool sellsOutAtWarriorCap = false;            // the warrior upgrade's button
  platform::Ref<platform::SceneObject> coin;    // the price's coin picture, hidden with the price
  platform::Color affordableColor{1.0f, 0.9f, 0.4f, 1.0f};
  platform::Color shortColor{1.0f, 0.45f, 0.4f, 1.0f};
  float shakeSeconds = 0.4f;
  float shakeDistance = 8.0f;  // canvas units each side
  float noticeSeconds = 1.2f;

  static void Describe(platform::ClassBuilder<ShopButton>& c) {
    c.Field("price", &ShopButton::price)
        .Field("notice", &ShopButton::notice)
        .Field("sellsOutAtWarriorCap", &ShopButton::sellsOutAtWarriorCap)
        .Field("coin", &ShopButton::coin)
        .Field("affordableColor", &ShopButton::affordableColor)
        .Field("shortColor", &ShopButton::shortColor)
        .Field("shakeSeconds", &ShopButton::shakeSeconds)
        .Field("shakeDistance", &ShopButton::shakeDistance)
        .Field("noticeSeconds", &ShopButton::noticeSeconds)
        .Operation("Pressed", &ShopButton::Pressed);
  }

  void Start() override;
  void Update() override;
  // Bound before the purchase on the button's click: refuses with a shake when coins are short.
  void Pressed();
  bool shaking() const { return shakeLeft_ > 0.0f; }

 private:
  bool Affordable() const;
  bool SoldOut() const;
  void Shake();

  platform::Ref<LevelingHero> shop_;
  int shownCost_ = -1;
  float shakeLeft_ = 0.0f;
  float noticeLeft_ = 0.0f;
  platform::Vec2 rest_{0.0f};
};

}  // namespace game

// The upgrade shop of the menu: arrow damage, hero health and more warriors, each for the same
// fixed price. It keeps the buttons' look and labels up to date and creates the owned warriors.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class BossController;
class HeroController;
class UIController;

class LevelingHero : public platform::Behaviour {
 public:
  static constexpr int kWarriorCap = 50;

  int stepBoostHP = 10;
  int costLeveling = 50;
  platform::Ref<platform::TextLabel> descriptionDamageUp;
  platform::Ref<platform::TextLabel> levelDamage;
  int stepDamageUp = 2;
  platform::Ref<platform::TextLabel> descriptionHpUp;
  platform::Ref<platform::TextLabel> levelHP;
  int stepHpUp = 20;
  platform::Ref<platform::TextLabel> descriptionNumberOfBotsUp;
  platform::Ref<platform::TextLabel> levelWarrior;
  int stepNumberOfBotsUp = 1;
  platform::TemplateRef botPrefab;
  std::vector<platform::Ref<platform::SceneObject>> botSpawnPlacement;
  std::vector<platform::Ref<platform::Image>> fakeButton;
  platform::Ref<platform::Sprite> noMoneyButton;
  platform::Ref<platform::Sprite> haveMoneyButton;
  platform::Ref<platform::AudioClip> purchaseSound;
  platform::Ref<platform::AudioClip> noCoinsSound;
  platform::Ref<HeroController> _heroController;
  platform::Ref<UIController> _uiController;
  platform::Ref<BossController> _bossController;

  static void Describe(platform::ClassBuilder<LevelingHero>& c);

  void Awake() override;

  void InitializationSave();
  void Initialization();
  void InitializationText();
  void InitializationButton();
  void InitializationSpawnBot();
  void ChangeSpriteButton(platform::Ref<platform::Sprite> picture);
  // Whether the coins pay for an upgrade; when they do not, the player hears so.
  bool CanAfford();
  // Whether the band is as large as it gets: the warrior upgrade is sold out.
  bool WarriorsAtCap() const;
  void DamageUpHero();
  void HpUpHero();
  void NumberOfBotsUpHero();
  void CallMethods(const std::string& key);
  void ChangedSave(const std::string& key);
  void SpawnBot();
};

}  // namespace game

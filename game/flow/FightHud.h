// The fight's heads-up display along the top of the screen: which of the bosses this is and its
// name (the menu names the boss to come), the boss's health bar with its numbers, and the hero's
// bar with its numbers. It shows what the boss's and the hero's own health bars hold; it changes
// nothing in the fight. The bosses come round in turn, so it counts them within the round: no
// stored value counts the fights themselves, and a count that went back to 1 after a few wins read
// as progress lost.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/Slider.h"

namespace game {

class BossController;
class HeroController;

class FightHud : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> fightCounter;      // "BOSS 2 OF 3"
  platform::Ref<platform::TextLabel> menuFightCounter;  // the menu's "NEXT: THE SPIDER"
  platform::Ref<platform::TextLabel> bossName;
  platform::Ref<platform::Slider> bossBar;
  platform::Ref<platform::TextLabel> bossNumbers;  // "5230 / 7363"
  platform::Ref<platform::Slider> heroBar;
  platform::Ref<platform::TextLabel> heroNumbers;
  std::vector<std::string> bossNames;  // one for each boss skin, in the skins' order

  static void Describe(platform::ClassBuilder<FightHud>& c);
  std::string Validate(const platform::Registry&) const override;

  void Start() override;
  void LateUpdate() override;

  // Which of the bosses this is, from 1: its place among the skins.
  int BossNumber() const;

 private:
  struct Shown {
    int value = -1;
    int max = -1;
  };
  // Copies a health bar into its mirror and, when the numbers changed, its label.
  static void Mirror(const platform::Slider* source, const platform::Ref<platform::Slider>& mirror,
                     const platform::Ref<platform::TextLabel>& numbers, Shown& shown);

  platform::Ref<BossController> boss_;
  platform::Ref<HeroController> hero_;
  Shown bossShown_;
  Shown heroShown_;
  int skinShown_ = -1;
};

}  // namespace game

/*
 * Copies the fight's state to the screen after each frame's updates. Start looks up the boss and
 * the hero, and LateUpdate mirrors their health sliders and names the current boss. The last
 * numbers and skin shown are remembered, so labels are rewritten on a change alone, while the bars
 * are copied every time.
 */
#include "game/flow/FightHud.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/boss/BossController.h"
#include "game/hero/HeroController.h"
#include "platform/scene/ClassInfo.h"
#include "platform/ui/Graphic.h"

namespace game {

void FightHud::Describe(platform::ClassBuilder<FightHud>& c) {
  c.Field("fightCounter", &FightHud::fightCounter)
      .Field("menuFightCounter", &FightHud::menuFightCounter)
      .Field("bossName", &FightHud::bossName)
      .Field("bossBar", &FightHud::bossBar)
      .Field("bossNumbers", &FightHud::bossNumbers)
      .Field("heroBar", &FightHud::heroBar)
      .Field("heroNumbers", &FightHud::heroNumbers)
      .Field("bossNames", &FightHud::bossNames);
}

std::string FightHud::Validate(const platform::Registry&) const {
  if (bossNames.empty()) return "bossNames needs a name for each boss skin";
  return {};
}

void FightHud::Start() {
  boss_ = FindObjectOfType<BossController>();
  hero_ = FindObjectOfType<HeroController>();
  // Fills the display at once instead of leaving the scene's placeholder texts until the next late
  // update.
  LateUpdate();
}

int FightHud::BossNumber() const {
  const BossController* boss = boss_.get();
  // Skins count from 0, so skin 1 is boss 2; with no boss the answer is 1.
  return boss ? boss->skin + 1 : 1;
}

void FightHud::Mirror(const platform::Slider* source, const platform::Ref<platform::Slider>& mirror,
                      const platform::Ref<platform::TextLabel>& numbers, Shown& shown) {
  if (!source) return;
  if (platform::Slider* bar = mirror.get()) {
    // The range goes in before the value, so the value is never set against the mirror's old
    // range.
    bar->SetMinValue(source->minValue());
    bar->SetMaxValue(source->maxValue());
    bar->SetValue(source->value());
  }
  // A bar holds a float: a health at the top of the int range reads as 2^31, which is no int.
  const auto whole = [](double v) {
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  };
  // Rounded up: a bar with a sliver left does not read 0.
  const int value = whole(std::ceil(source->value()));
  const int max = whole(std::round(source->maxValue()));
  // Shown starts at -1 for both numbers, so the first real health is written.
  if (value == shown.value && max == shown.max) return;
  shown = Shown{value, max};
  if (platform::TextLabel* label = numbers.get()) label->text = std::to_string(value) + " / " + std::to_string(max);
}

void FightHud::LateUpdate() {
  const BossController* boss = boss_.get();
  if (boss) Mirror(boss->healthPointSlider.get(), bossBar, bossNumbers, bossShown_);
  if (const HeroController* hero = hero_.get()) Mirror(hero->healthPointSlider.get(), heroBar, heroNumbers, heroShown_);
  const int skin = boss ? boss->skin : 0;
  if (skin != skinShown_ && !bossNames.empty()) {
    skinShown_ = skin;
    // Wraps round when there are fewer names than skins: with 3 names, skin 4 takes index 1.
    const size_t index = static_cast<size_t>(skin) % bossNames.size();
    // At least 1, so an empty skin list does not read "OF 0".
    const int skins = boss ? std::max(1, static_cast<int>(boss->skins.size())) : 1;
    if (platform::TextLabel* label = fightCounter.get()) {
      label->text = "BOSS " + std::to_string(BossNumber()) + " OF " + std::to_string(skins);
    }
    if (platform::TextLabel* label = bossName.get()) label->text = bossNames[index];
    if (platform::TextLabel* label = menuFightCounter.get()) label->text = "NEXT: " + bossNames[index];
  }
}

}  // namespace game

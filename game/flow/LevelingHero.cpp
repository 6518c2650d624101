/*
 * Sells the three upgrades and keeps the shop's display in step with the saved values. Each
 * purchase method checks the price, applies its own gain and then calls CallMethods, which takes
 * the coins, raises the upgrade's level and refreshes the buttons and labels. The prefs are the
 * shared state: later steps read back what earlier ones wrote, so the order of the calls matters.
 * Warriors are created from the saved count on Awake and one at a time on purchase.
 */
#include "game/flow/LevelingHero.h"

#include "game/boss/BossController.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/UIController.h"
#include "game/hero/HeroController.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/SceneHost.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Graphic.h"

namespace game {

void LevelingHero::Describe(platform::ClassBuilder<LevelingHero>& c) {
  c.Field("stepBoostHP", &LevelingHero::stepBoostHP)
      .Field("costLeveling", &LevelingHero::costLeveling)
      .Field("descriptionDamageUp", &LevelingHero::descriptionDamageUp)
      .Field("levelDamage", &LevelingHero::levelDamage)
      .Field("stepDamageUp", &LevelingHero::stepDamageUp)
      .Field("descriptionHpUp", &LevelingHero::descriptionHpUp)
      .Field("levelHP", &LevelingHero::levelHP)
      .Field("stepHpUp", &LevelingHero::stepHpUp)
      .Field("descriptionNumberOfBotsUp", &LevelingHero::descriptionNumberOfBotsUp)
      .Field("levelWarrior", &LevelingHero::levelWarrior)
      .Field("stepNumberOfBotsUp", &LevelingHero::stepNumberOfBotsUp)
      .Field("botPrefab", &LevelingHero::botPrefab)
      .Field("botSpawnPlacement", &LevelingHero::botSpawnPlacement)
      .Field("fakeButton", &LevelingHero::fakeButton)
      .Field("noMoneyButton", &LevelingHero::noMoneyButton)
      .Field("haveMoneyButton", &LevelingHero::haveMoneyButton)
      .Field("purchaseSound", &LevelingHero::purchaseSound)
      .Field("noCoinsSound", &LevelingHero::noCoinsSound)
      .Operation("InitializationText", &LevelingHero::InitializationText)
      .Operation("InitializationButton", &LevelingHero::InitializationButton)
      .Operation("DamageUpHero", &LevelingHero::DamageUpHero)
      .Operation("HpUpHero", &LevelingHero::HpUpHero)
      .Operation("NumberOfBotsUpHero", &LevelingHero::NumberOfBotsUpHero);
}

// The defaults must come first, since the button, label and warrior steps all read saved values.
void LevelingHero::Awake() {
  InitializationSave();
  InitializationButton();
  Initialization();
  InitializationText();
  InitializationSpawnBot();
}

void LevelingHero::InitializationSave() {
  for (const char* key : {keys::kDamageArrow, keys::kStepDamageUp, keys::kNumberOfBots, keys::kLevelDamage, keys::kLevelHP,
                          keys::kLevelWarrior, keys::kCoins, keys::kStepBoostHp}) {
    EnsureDefault(Prefs(), key);
  }
}

void LevelingHero::Initialization() {
  _heroController = FindObjectOfType<HeroController>();
  _uiController = FindObjectOfType<UIController>();
  _bossController = FindObjectOfType<BossController>();
}

void LevelingHero::InitializationButton() {
  // Compares the coins directly because CanAfford would play the no-coins sound on every refresh.
  ChangeSpriteButton(Prefs().ReadInt(keys::kCoins) >= costLeveling ? haveMoneyButton : noMoneyButton);
}

void LevelingHero::ChangeSpriteButton(platform::Ref<platform::Sprite> picture) {
  for (auto& button : fakeButton) {
    if (platform::Image* image = button.get()) image->sprite = picture;
  }
  // At the cap the last button looks unaffordable however many coins there are, so the warrior
  // button has to stay last in fakeButton. This runs after the loop, which would otherwise
  // overwrite it.
  if (WarriorsAtCap() && !fakeButton.empty()) {
    if (platform::Image* last = fakeButton.back().get()) last->sprite = noMoneyButton;
  }
}

void LevelingHero::InitializationText() {
  auto set = [](const platform::Ref<platform::TextLabel>& label, const std::string& text) {
    if (platform::TextLabel* l = label.get()) l->text = text;
  };
  // The damage step comes from the prefs because it grows with every damage purchase; the health
  // and warrior steps are fixed fields.
  platform::PrefStore& prefs = Prefs();
  set(descriptionDamageUp, "+" + std::to_string(prefs.ReadInt(keys::kStepDamageUp)) + " Damage");
  set(descriptionHpUp, "+" + std::to_string(stepHpUp) + " HP");
  set(descriptionNumberOfBotsUp, "+" + std::to_string(stepNumberOfBotsUp) + " Warrior");
  set(levelDamage, "LV" + std::to_string(prefs.ReadInt(keys::kLevelDamage)));
  set(levelHP, "LV" + std::to_string(prefs.ReadInt(keys::kLevelHP)));
  set(levelWarrior, WarriorsAtCap() ? std::string("MAX") : "LV" + std::to_string(prefs.ReadInt(keys::kLevelWarrior)));
}

void LevelingHero::InitializationSpawnBot() {
  if (!botPrefab) return;
  const int count = Prefs().ReadInt(keys::kNumberOfBots);
  // Bounded by the places as well as the count: 5 owned warriors and 3 places give 3. An unset
  // place is skipped without shifting the others.
  for (int i = 0; i < count && i < static_cast<int>(botSpawnPlacement.size()); ++i) {
    platform::SceneObject* place = botSpawnPlacement[static_cast<size_t>(i)].get();
    if (place) Instantiate(*botPrefab, place->transform().position(), platform::Identity(), place);
  }
}

// Not a silent query: a refusal plays a sound, so call it when the player tries to buy. It takes
// no coins; ChangedSave does that later.
bool LevelingHero::CanAfford() {
  if (Prefs().ReadInt(keys::kCoins) >= costLeveling) return true;
  engine().audio().PlayOneShot(noCoinsSound.get());
  return false;
}

bool LevelingHero::WarriorsAtCap() const { return Prefs().ReadInt(keys::kNumberOfBots) >= kWarriorCap; }

void LevelingHero::DamageUpHero() {
  platform::PrefStore& prefs = Prefs();
  if (!CanAfford()) return;
  // A purchase is saved whole or not at all.
  platform::PrefBatch batch(prefs);
  // The current step is added before it grows. With damage 10, a saved step of 4 and stepDamageUp
  // 2, damage becomes 14 and the step 6, so the next purchase adds 6.
  prefs.WriteInt(keys::kDamageArrow, SaturatedAdd(prefs.ReadInt(keys::kDamageArrow), prefs.ReadInt(keys::kStepDamageUp)));
  prefs.WriteInt(keys::kStepDamageUp, SaturatedAdd(prefs.ReadInt(keys::kStepDamageUp), stepDamageUp));
  // The boss's saved health grows with the hero's damage in the same way: first by the current
  // step, then the step itself is raised.
  prefs.WriteInt(keys::kBossHP, SaturatedAdd(prefs.ReadInt(keys::kBossHP), prefs.ReadInt(keys::kStepBoostHp)));
  prefs.WriteInt(keys::kStepBoostHp, SaturatedAdd(prefs.ReadInt(keys::kStepBoostHp), stepBoostHP));
  CallMethods(keys::kLevelDamage);
}

void LevelingHero::HpUpHero() {
  if (!CanAfford()) return;
  // The batch spans CallMethods too, so the gain, the price and the level are saved together.
  // Unlike the other two upgrades, this one leaves the boss's saved health alone.
  platform::PrefBatch batch(Prefs());
  if (HeroController* hero = _heroController.get()) hero->IncreaseHp(stepHpUp);
  CallMethods(keys::kLevelHP);
}

void LevelingHero::NumberOfBotsUpHero() {
  platform::PrefStore& prefs = Prefs();
  // Checked before the coins, so a sold-out upgrade neither charges nor plays the no-coins sound.
  if (WarriorsAtCap()) {
    if (platform::TextLabel* l = levelWarrior.get()) l->text = "MAX";
    return;
  }
  if (!CanAfford()) return;
  platform::PrefBatch batch(prefs);
  prefs.WriteInt(keys::kNumberOfBots, SaturatedAdd(prefs.ReadInt(keys::kNumberOfBots), stepNumberOfBotsUp));
  prefs.WriteInt(keys::kBossHP, SaturatedAdd(prefs.ReadInt(keys::kBossHP), prefs.ReadInt(keys::kStepBoostHp)));
  prefs.WriteInt(keys::kStepBoostHp, SaturatedAdd(prefs.ReadInt(keys::kStepBoostHp), stepBoostHP));
  CallMethods(keys::kLevelWarrior);
  // Must follow the write of the new count, from which SpawnBot works out the place to fill.
  SpawnBot();
  if (UIController* ui = _uiController.get()) ui->InitializationCoinText();
  // Called after SpawnBot, so the new warrior already exists when the boss handles the change.
  if (BossController* boss = _bossController.get()) boss->InitializationBots();
}

void LevelingHero::CallMethods(const std::string& key) {
  // The purchase vibrates whatever the sound switch says.
  engine().haptics().PlayRigidImpact();
  engine().audio().PlayOneShot(purchaseSound.get());
  // The coins and level change before the refreshes below, which read them back; the other way
  // round the shop would show the state before the purchase.
  ChangedSave(key);
  InitializationButton();
  InitializationText();
  if (BossController* boss = _bossController.get()) boss->InitializationSlider();
  if (UIController* ui = _uiController.get()) ui->InitializationCoinText();
}

void LevelingHero::ChangedSave(const std::string& key) {
  platform::PrefStore& prefs = Prefs();
  // Does not check the balance itself, so CanAfford must have passed: 120 coins at a price of 50
  // leave 70. The price is widened before it is negated so that the sign change cannot overflow an
  // int.
  prefs.WriteInt(keys::kCoins, SaturatedAdd(prefs.ReadInt(keys::kCoins), -static_cast<int64_t>(costLeveling)));
  prefs.WriteInt(key, SaturatedAdd(prefs.ReadInt(key), 1));
}

void LevelingHero::SpawnBot() {
  // The newest warrior takes the last counted place: a count of 3 fills index 2, the same place
  // InitializationSpawnBot gives it on the next load. With more warriors than places, nothing is
  // created.
  const int index = Prefs().ReadInt(keys::kNumberOfBots) - 1;
  if (!botPrefab || index < 0 || index >= static_cast<int>(botSpawnPlacement.size())) return;
  if (platform::SceneObject* place = botSpawnPlacement[static_cast<size_t>(index)].get()) {
    Instantiate(*botPrefab, place->transform().position(), platform::Identity(), place);
  }
}

}  // namespace game

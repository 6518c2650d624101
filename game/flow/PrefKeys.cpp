#include "game/flow/PrefKeys.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

namespace game {

const PrefKey& FindPrefKey(std::string_view key) {
  for (const PrefKey& k : kPrefKeys) {
    if (key == k.name) return k;
  }
  ARCHER_ASSERT(false, "unknown preference key");
  return kPrefKeys[0];
}

void EnsureDefault(platform::PrefStore& prefs, std::string_view key) {
  const PrefKey& k = FindPrefKey(key);
  // The table holds only 0 for such a key, so its owner passes the real default to the
  // three-argument overload.
  ARCHER_ASSERT(!k.defaultFromScene, "this key's default comes from the scene");
  EnsureDefault(prefs, key, k.defaultValue);
}

PrefRange RangeOf(std::string_view key) {
  using namespace keys;
  FindPrefKey(key);
  // Indices start at 0 (their upper end is the owner's list); counts and levels as the game
  // writes them; the switch is on or off, and so is the tutorial's end.
  for (const char* k : {kSkinBoss, kCycleSkin, kLevel, kCoins, kDamageArrow, kStepDamageUp, kStepBoostHp}) {
    if (key == k) return {0, INT32_MAX};
  }
  for (const char* k : {kBossHP, kLevelDamage, kLevelHP, kLevelWarrior, kHealthPointHero}) {
    if (key == k) return {1, INT32_MAX};
  }
  if (key == kNumberOfBots) return {0, kMaxNumberOfBots};
  if (key == kSoundEnable || key == kVibrationEnable || key == kTutorialEnd) return {0, 1};
  return {};
}

void EnsureDefault(platform::PrefStore& prefs, std::string_view key, int32_t value) {
  if (!prefs.HasKey(key)) prefs.WriteInt(key, value);
  const PrefRange range = RangeOf(key);
  BringIntoRange(prefs, key, range.min, range.max);
}

void BringIntoRange(platform::PrefStore& prefs, std::string_view key, int32_t min, int32_t max) {
  const int32_t value = prefs.ReadInt(key);
  if (value >= min && value <= max) return;
  const bool isIndex = key == keys::kSkinBoss || key == keys::kCycleSkin || key == keys::kLevel;
  // Any value but 0 left the tutorial behind: it is not played again (which would take the coins
  // and the damage back to their first-run values), and the fight display shows.
  const bool isFinished = key == keys::kTutorialEnd;
  const int32_t fixed = isFinished ? max : isIndex || value < min ? min : max;
  platform::LogWarning("the saved \"" + std::string(key) + "\" was " + std::to_string(value) + ", outside " +
                       std::to_string(min) + " to " + std::to_string(max) + "; it is now " + std::to_string(fixed));
  prefs.WriteInt(key, fixed);
}

}  // namespace game

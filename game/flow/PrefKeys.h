// The saved progress: every key the game keeps in the preference store, with its default.
// Each key has one owner that ensures its default at its own set-up (EnsureDefault).
#pragma once

#include <array>
#include <cstdint>
#include <climits>
#include <string_view>

namespace platform {
class PrefStore;
}

namespace game {

namespace keys {
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kBossHP = "BossHP";
inline constexpr const char* kSkinBoss = "SkinBoss";
inline constexpr const char* kCycleSkin = "CycleSkin";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kDamageArrow = "DamageArrow";
inline constexpr const char* kStepDamageUp = "StepDamageUp";
inline constexpr const char* kStepBoostHp = "StepBoostHp";
inline constexpr const char* kNumberOfBots = "NumberOfBots";
inline constexpr const char* kLevelDamage = "LevelDamage";
inline constexpr const char* kLevelHP = "LevelHP";
inline constexpr const char* kLevelWarrior = "LevelWarrior";
inline constexpr const char* kHealthPointHero = "HealthPointHero";
inline constexpr const char* kTutorialEnd = "TutorialEnd";
inline constexpr const char* kSoundEnable = "SoundEnable";
inline constexpr const char* kVibrationEnable = "VibrationEnable";
}  // namespace keys

struct PrefKey {
  const char* name;
  int32_t defaultValue;
  // The default comes from the scene (the hero's configured health) rather than from this table.
  bool defaultFromScene = false;
};

inline constexpr std::array<PrefKey, 16> kPrefKeys{{
    {keys::kCoins, 50},
    {keys::kBossHP, 7200},
    {keys::kSkinBoss, 0},
    {keys::kCycleSkin, 0},
    {keys::kLevel, 0},
    {keys::kDamageArrow, 200},
    {keys::kStepDamageUp, 8},
    {keys::kStepBoostHp, 163},
    {keys::kNumberOfBots, 10},
    {keys::kLevelDamage, 1},
    {keys::kLevelHP, 1},
    {keys::kLevelWarrior, 1},
    {keys::kHealthPointHero, 0, true},
    {keys::kTutorialEnd, 0},
    {keys::kSoundEnable, 1},
    {keys::kVibrationEnable, 1},
}};

// Warrior upgrades stop at 50 and the last step may pass it; no stored count goes beyond this, so
// a damaged store cannot ask for millions of warriors.
inline constexpr int32_t kMaxNumberOfBots = 99;

// The values a key may hold once it is loaded; the rules of the game never leave them.
struct PrefRange {
  int32_t min = INT32_MIN;
  int32_t max = INT32_MAX;
};

// The table entry for key; asserts on a key the game does not know.
const PrefKey& FindPrefKey(std::string_view key);
PrefRange RangeOf(std::string_view key);

// Writes the table's default under key when nothing was ever written there, then brings a stored
// value that is out of its range back into it, with a warning naming the key. Every owner calls
// this at its set-up, so every value is in range before the game uses it.
void EnsureDefault(platform::PrefStore& prefs, std::string_view key);
// The same with the default given (defaults that come from the scene).
void EnsureDefault(platform::PrefStore& prefs, std::string_view key, int32_t value);
// Brings the stored value into [min, max] (an index past its list wraps to min, as the rules for
// skins and levels do), warning with the key's name when it changes anything.
void BringIntoRange(platform::PrefStore& prefs, std::string_view key, int32_t min, int32_t max);

// a + b held at the ends of the 32-bit range instead of overflowing.
constexpr int32_t SaturatedAdd(int64_t a, int64_t b) {
  const int64_t sum = a + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}
constexpr int32_t SaturatedMul(int64_t a, int64_t b) {
  const int64_t product = a * b;  // both 32-bit: cannot overflow 64 bits
  return product > INT32_MAX ? INT32_MAX : product < INT32_MIN ? INT32_MIN : static_cast<int32_t>(product);
}

}  // namespace game

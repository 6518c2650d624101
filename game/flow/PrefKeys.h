// The saved progress: every key the game keeps in the preference store, with its default.
// Each key has one owner that ensures its default at its own set-up (EnsureDefault).
#pragma once

#include <array>
#include <cstdint>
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

// The table entry for key; asserts on a key the game does not know.
const PrefKey& FindPrefKey(std::string_view key);

// Writes the table's default under key when nothing was ever written there.
void EnsureDefault(platform::PrefStore& prefs, std::string_view key);
// Writes value under key when nothing was ever written there (defaults that come from the scene).
void EnsureDefault(platform::PrefStore& prefs, std::string_view key, int32_t value);

}  // namespace game

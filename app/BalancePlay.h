// One progression of the balance report: a fresh store, the shipped scene and the bot, fight
// after fight (won or lost, it goes on), buying upgrades by one shop policy.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/AutoPlayer.h"

namespace app {

struct ProgressionSettings {
  std::string scenePath;
  int fights = 50;
  AutoStyle style = AutoStyle::Aim;
};

// Called once per fight, in order, once the scene has reloaded after it (its reward is paid);
// price is the shop's price of an upgrade.
using FightDone = std::function<void(int number, const FightRecord& fight, int price)>;

// Plays until `fights` fights are done or stop is set; false with the reason in error when the
// scene cannot be loaded or a fight never ends.
bool PlayProgression(uint64_t seed, ShopPolicy policy, const ProgressionSettings& settings, const FightDone& done,
                     const std::atomic<bool>& stop, std::string& error);

}  // namespace app

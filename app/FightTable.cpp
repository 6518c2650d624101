/*
 * Formats fights as comma-separated text; the eighteen names in the header must match, in number
 * and order, the fields that the row's format string prints.
 */
#include "app/FightTable.h"

#include <cstdio>

namespace app {

std::string FightTableHeader() {
  return "seed,policy,fight,boss_skin,cycle,arena,boss_full_health,hero_health,arrow_damage,warriors,outcome,"
         "fight_seconds,hero_health_left,mark_hits,warriors_share,coins_before,coins_after,price";
}

std::string FightTableRow(uint64_t seed, ShopPolicy policy, int number, const FightRecord& f, int price) {
  const char* outcome = f.outcome == FightRecord::Outcome::Won ? "won" : f.outcome == FightRecord::Outcome::Lost ? "lost" : "unfinished";
  // The warriors' part of what the boss lost.
  const int dealt = f.arrowDamage + f.warriorDamage;
  // A fight without damage gets a share of 0 instead of a division by zero. With 30 from arrows
  // and 10 from warriors it is 10 / 40, printed as 0.2500.
  const double share = dealt > 0 ? static_cast<double>(f.warriorDamage) / dealt : 0.0;
  char line[512];
  std::snprintf(line, sizeof line, "%llu,%s,%d,%d,%d,%d,%d,%d,%d,%d,%s,%.3f,%d,%d,%.4f,%d,%d,%d",
                static_cast<unsigned long long>(seed), ShopPolicyName(policy), number, f.skin, f.cycle, f.level,
                f.bossFullHealth, f.heroFullHealth, f.damagePerArrow, f.warriors, outcome, f.seconds, f.heroHealthLeft,
                f.markHits, share, f.coinsBefore, f.coinsAfter, price);
  return line;
}

}  // namespace app

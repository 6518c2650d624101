// The balance report's table, fights.csv: one row per fight.
#pragma once

#include <cstdint>
#include <string>

#include "app/AutoPlayer.h"

namespace app {

// The first line: the columns' names.
std::string FightTableHeader();
// One fight as a line of the table (without the line break).
std::string FightTableRow(uint64_t seed, ShopPolicy policy, int number, const FightRecord& fight, int price);

}  // namespace app

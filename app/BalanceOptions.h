// The command line of `archer-arena balance`: how many fights and seeds, the shop policies, the
// bot's style and the output folder.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"

namespace app {

struct BalanceOptions {
  int fights = 50;          // per seed and policy
  int seeds = 32;           // seeds 1 to this
  std::vector<ShopPolicy> policies{ShopPolicy::Balanced};
  AutoStyle style = AutoStyle::Aim;
  std::string out;          // the folder for fights.csv and report.html
  std::string scene;        // empty: the shipped scene
  int threads = 0;          // 0: one per core
  bool report = true;       // draw report.html after the run
};

// Parses the arguments after "balance". Returns an exit code when the program should stop at
// once: 0 after --help, 2 after a bad argument (with the usage on err).
std::optional<int> ParseBalanceOptions(int argc, const char* const* argv, BalanceOptions& options, std::ostream& out,
                                       std::ostream& err);

}  // namespace app

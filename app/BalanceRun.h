// `archer-arena balance`: plays every seed and policy's progression headless, one engine per
// thread, writes each fight to DIR/fights.csv as it ends, shows a progress bar, then has
// scripts/balance-report draw DIR/report.html from the table.
#pragma once

#include <iosfwd>

#include "app/BalanceOptions.h"

namespace app {

// The exit code: 0 when done, 1 when the scene, the folder or the report fails, 130 after Ctrl-C
// (the rows written so far stay, and the report shows them).
int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

// Parses the arguments after "balance" and runs it.
int BalanceMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app

// Runs the game from parsed options: opens the store, loads the scene and drives the frame loop.
#pragma once

#include <iosfwd>

#include "app/Options.h"

namespace app {

// The process exit code: 0 after a normal run, 1 when the store or the scene cannot be loaded.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app

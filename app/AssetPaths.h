// Where the shipped assets are: next to the build tree, or in the installed data folder.
#pragma once

#include <string>

namespace app {

// The shipped scene file, or an empty string when none is found.
std::string FindShippedScene();
// The balance report's plotting script (scripts/balance-report), or an empty string.
std::string FindReportScript();

}  // namespace app

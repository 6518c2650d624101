#include "app/AssetPaths.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

// relative under the installed data folder beside the program, the source tree or the install
// prefix's data folder, whichever has it first.
std::string FindDataFile(const fs::path& relative) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> candidates;
  if (!ec) candidates.push_back(exe.parent_path().parent_path() / "share" / "archer-arena");
  candidates.push_back(fs::path(ARCHER_SOURCE_ASSETS).parent_path());
  candidates.push_back(fs::path(ARCHER_INSTALL_ASSETS).parent_path());
  for (const fs::path& dir : candidates) {
    if (fs::is_regular_file(dir / relative, ec)) return (dir / relative).string();
  }
  return {};
}

}  // namespace

std::string FindShippedScene() { return FindDataFile(fs::path("assets") / "scenes" / "arena.json"); }

std::string FindReportScript() { return FindDataFile(fs::path("scripts") / "balance-report"); }

}  // namespace app

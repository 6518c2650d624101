#include "app/AssetPaths.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace app {

std::string FindShippedScene() {
  namespace fs = std::filesystem;
  const fs::path relative = fs::path("scenes") / "arena.json";
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> candidates;
  if (!ec) candidates.push_back(exe.parent_path().parent_path() / "share" / "archer-arena" / "assets");
  candidates.emplace_back(ARCHER_SOURCE_ASSETS);
  candidates.emplace_back(ARCHER_INSTALL_ASSETS);
  for (const fs::path& dir : candidates) {
    if (fs::is_regular_file(dir / relative, ec)) return (dir / relative).string();
  }
  return {};
}

}  // namespace app

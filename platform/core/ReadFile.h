// Reads a whole input file (a scene, an input script) with a bound: only a regular file, and only
// up to a size, so that a device, a pipe or a folder named by mistake is refused at once instead
// of being read until memory runs out.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Input files are far smaller than this; anything larger is a mistake.
inline constexpr size_t kMaxInputFileBytes = 64u * 1024u * 1024u;

// The contents of path in out; false with the reason (not naming the file) in problem.
bool ReadInputFile(const std::string& path, std::string& out, std::string& problem,
                   size_t limit = kMaxInputFileBytes);

}  // namespace platform

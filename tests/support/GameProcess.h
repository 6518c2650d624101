// The built archer-arena program run as a player or a script runs it, its exit code and output
// caught.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// The environment of a run with a window and no display. In sanitized builds the leak check is
// off for that run: Mesa's driver, unloaded at exit, leaves allocations it cannot trace.
#ifdef __SANITIZE_ADDRESS__
inline const std::string kOffscreenWindow = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
#else
inline const std::string kOffscreenWindow = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
#endif

// Runs the built binary with arguments (each quoted by the caller's choice of plain words).
inline Result RunGame(const std::string& args, const std::string& prefix = "") {
  const std::string errFile = ::testing::TempDir() + "archer-stderr-" + std::to_string(::getpid());
  const std::string command = prefix + std::string(ARCHER_BINARY) + " " + args + " 2>" + errFile;
  Result r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(errFile);
  return r;
}

}  // namespace testing_support

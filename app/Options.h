// The command line of archer-arena.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"  // ScreenSize

namespace app {

// --frames takes at most 2^31 frames (over a year of play at 60 frames a second).
inline constexpr int64_t kMaxFrames = int64_t{1} << 31;
// One screen for the window and headless runs, so that an input script's pixels land on the same
// widgets in both: a phone held upright.
inline constexpr int kScreenWidth = 540;
inline constexpr int kScreenHeight = 960;

struct Options {
  bool headless = false;
  std::string scene;            // empty: the shipped scene
  std::string prefs;            // empty: the default store in the user's data folder
  std::optional<uint64_t> seed; // empty: from the clock
  std::optional<int64_t> frames;  // empty: run until closed
  bool dumpPrefs = false;
  std::string input;            // empty: no input script
  std::string autoplay;         // empty: a person plays; else the bot's style (aim, careless)
  std::string screenshot;       // empty: none; else a PNG of the last frame (window only)
  std::string soundLog;         // empty: none; else a line for each sound started (window only)
  std::string record;           // empty: none; else the recording of this run
  bool check = false;           // replay --input headless and compare its end with the recording's
  std::optional<ScreenSize> size;       // empty: kScreenWidth x kScreenHeight, or the input script's
  std::vector<int64_t> screenshotAt;    // empty: the last frame; else these frames, in rising order
};

// Parses argv into options. Returns an exit code when the program should stop at once:
// 0 after --help or --version, 2 after a bad flag (with the usage on err).
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err);

}  // namespace app

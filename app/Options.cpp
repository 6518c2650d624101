/*
 * Turns the command line into an Options value with CLI11. ParseOptions declares the flags, lets
 * the library parse and check each on its own, then tests the combinations that cannot go
 * together. Every refusal, from the library or from the tests here, travels as an exception to the
 * handlers at the end, which print and choose the exit code; an empty result tells the caller to
 * go on.
 */
#include "app/Options.h"
#include "app/WindowOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>

namespace app {
namespace {

// A seed is written in decimal digits and fits 64 bits; "-1" or 2^64 would otherwise wrap.
std::string ParseSeed(const std::string& text, std::optional<uint64_t>& seed) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use: "12x" gives 12 with ptr short of the
  // end. One more than the largest value passes the digit test but sets ec.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || ec != std::errc() || ptr != end) {
    return "a seed is a whole number from 0 to 18446744073709551615";
  }
  seed = value;
  return {};
}

}  // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err) {
  CLI::App cli{"Archer Arena: an archer, a band of warriors and one big boss.", "archer-arena"};
  cli.set_version_flag("--version", std::string("archer-arena ") + ARCHER_VERSION);
  cli.add_flag("--headless", options.headless,
               "Run without a window or audio device, as fast as possible, 1/60 s per frame");
  cli.add_option("--scene", options.scene, "Scene file to play (default: the shipped arena)");
  cli.add_option("--prefs", options.prefs,
                 "Preference store file (default: $XDG_DATA_HOME/archer-arena/prefs.sqlite3)");
  cli.add_option_function<std::string>(
         "--seed", [&options](const std::string& text) {
           // The exception leaves through cli.parse and is caught below like a library error,
           // giving exit code 2.
           if (std::string problem = ParseSeed(text, options.seed); !problem.empty()) {
             throw CLI::ValidationError("--seed", problem);
           }
         },
         "Seed for every random number of the game (default: the clock)")
      ->type_name("N");
  // Both ends of the range are allowed, so 0 frames is valid.
  cli.add_option("--frames", options.frames, "Stop after this many frames and run the quit hooks")
      ->check(CLI::Range(int64_t{0}, kMaxFrames));
  cli.add_option("--input", options.input, "Input script or replay to play (JSON lines)");
  cli.add_option("--screenshot", options.screenshot, "Write the last frame (or those of --screenshot-at) to a PNG file (with the window)");
  cli.add_option("--sound-log", options.soundLog,
                 "Write a line for each sound started: its first frame in the audio output (48 kHz) and its name (with the window)");
  cli.add_option("--autoplay", options.autoplay, "Let the bot play: aim (taps the boss and its marks) or careless (also steers at random)")
      ->check(CLI::IsMember({"aim", "careless"}));
  AddWindowOptions(cli, options);
  cli.add_option("--record", options.record, "Record this run (input, seed, frame times) to FILE, to replay with --input");
  cli.add_flag("--check", options.check, "Replay the --input recording without a window; exit 3 if it ends otherwise");
  cli.add_flag("--dump-prefs", options.dumpPrefs, "At exit, print every stored key and value as JSON");
  try {
    cli.parse(argc, argv);
    // These tests wait until parsing is over because flags may come in any order.
    if (std::string problem = CheckWindowOptions(options); !problem.empty()) throw CLI::ValidationError(problem);
    if (!options.soundLog.empty() && options.headless) {
      throw CLI::ValidationError("--sound-log", "needs the window's sound: it cannot go with --headless");
    }
    if (options.check && options.input.empty()) throw CLI::ValidationError("--check", "needs --input FILE, a recording");
    if (options.check && !options.screenshot.empty()) {
      throw CLI::ValidationError("--check", "runs without a window: it cannot go with --screenshot");
    }
    if (!options.soundLog.empty() && options.check) {
      throw CLI::ValidationError("--check", "runs without a window: it cannot go with --sound-log");
    }
    // Comes after the sound log tests: set earlier, --check with --sound-log would be refused with
    // a message about --headless, which the user did not type.
    if (options.check) options.headless = true;
  } catch (const CLI::CallForHelp&) {
    // CLI11 derives the help and version signals from ParseError, so these two handlers must stand
    // before the general one, which would print to err and return 2.
    out << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "archer-arena: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  return std::nullopt;
}

}  // namespace app

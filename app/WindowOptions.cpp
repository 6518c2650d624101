/*
 * Turns the text of the screen flags into numbers and checks them against the other flags. The
 * parsers return an empty string or the problem's text and write their outputs only on success;
 * the option callbacks throw that text as a CLI::ValidationError. CheckWindowOptions reads the
 * filled Options, so it has to run after parsing, and it relies on the frame list being sorted.
 */
#include "app/WindowOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>

#include "app/Options.h"

namespace app {
namespace {

// A whole number of decimal digits, nothing before or after it.
bool ParseWhole(std::string_view text, int64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // Without the digit test from_chars would take "-5" and stop quietly at the x of "12x". What can
  // still fail here is a number too large for int64_t.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::string ParseScreenSize(const std::string& text, int& width, int& height) {
  const std::string problem = "a size is WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinScreenSide) + " to " +
                              std::to_string(kMaxScreenSide) + " (for example 540x960)";
  // The first x splits the text, so "540x960x2" leaves "960x2" as the height, which is refused.
  const size_t x = text.find('x');
  if (x == std::string::npos) return problem;
  int64_t w = 0, h = 0;
  if (!ParseWhole(std::string_view(text).substr(0, x), w) || !ParseWhole(std::string_view(text).substr(x + 1), h)) return problem;
  // Compared in 64 bits before the casts: 4294967836 would otherwise narrow to 540 and pass.
  if (w < kMinScreenSide || h < kMinScreenSide || w > kMaxScreenSide || h > kMaxScreenSide) return problem;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return {};
}

std::string ParseFrameList(const std::string& text, std::vector<int64_t>& frames) {
  const std::string problem = "frames are whole numbers from 0 to " + std::to_string(kMaxFrames - 1) +
                              " separated by commas (for example 0,120,600)";
  std::vector<int64_t> parsed;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    const std::string_view item = std::string_view(text).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    int64_t frame = 0;
    // No test for negatives is needed, as ParseWhole takes no sign.
    if (!ParseWhole(item, frame) || frame >= kMaxFrames) return problem;
    parsed.push_back(frame);
    if (comma == std::string::npos) break;
    // After a trailing comma this equals the text's length, which substr allows; the item is then
    // empty and refused.
    from = comma + 1;
  }
  // unique drops only neighbours, so the sort comes first: 600,0,120,0 becomes 0,120,600.
  std::sort(parsed.begin(), parsed.end());
  parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
  frames = std::move(parsed);
  return {};
}

std::string ScreenshotFile(const std::string& pattern, int64_t frame) {
  std::string file = pattern;
  const std::string token = kFrameToken;
  // Replaces every token; a pattern without one comes back unchanged.
  for (size_t at = file.find(token); at != std::string::npos; at = file.find(token, at)) {
    const std::string number = std::to_string(frame);
    file.replace(at, token.size(), number);
    at += number.size();
  }
  return file;
}

void AddWindowOptions(CLI::App& cli, Options& options) {
  cli.add_option_function<std::string>(
         "--size",
         [&options](const std::string& text) {
           ScreenSize size;
           if (std::string problem = ParseScreenSize(text, size.width, size.height); !problem.empty()) {
             throw CLI::ValidationError("--size", problem);
           }
           options.size = size;
         },
         "Screen size in pixels, the window's and a headless run's (default: 540x960)")
      ->type_name("WxH");
  cli.add_option_function<std::string>(
         "--screenshot-at",
         [&options](const std::string& text) {
           if (std::string problem = ParseFrameList(text, options.screenshotAt); !problem.empty()) {
             throw CLI::ValidationError("--screenshot-at", problem);
           }
         },
         std::string("Frames to take screenshots of (frame 0 is the first), into --screenshot; with several, ") +
             kFrameToken + " in its name becomes the frame's number")
      ->type_name("N,N,...");
}

std::string CheckWindowOptions(const Options& options) {
  if (!options.screenshot.empty() && options.headless) return "--screenshot needs the window: it cannot go with --headless";
  if (options.screenshotAt.empty()) return {};
  if (options.screenshot.empty()) return "--screenshot-at needs --screenshot FILE to write to";
  // Without the token, frames 10 and 200 would both get the same file name.
  if (options.screenshotAt.size() > 1 && options.screenshot.find(kFrameToken) == std::string::npos) {
    return std::string("--screenshot-at names several frames: put ") + kFrameToken + " in the --screenshot file name";
  }
  // The last entry is the largest. With --frames 600 the last frame is 599, so 600 is refused.
  if (options.frames && options.screenshotAt.back() >= *options.frames) {
    return "--screenshot-at " + std::to_string(options.screenshotAt.back()) + " is past the last frame of --frames " +
           std::to_string(*options.frames) + " (frame 0 is the first)";
  }
  return {};
}

}  // namespace app

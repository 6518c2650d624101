// The flags about the screen: its size and the screenshots taken of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

struct Options;

// A screen size takes from kMinScreenSide to kMaxScreenSide pixels a side.
inline constexpr int kMinScreenSide = 100;
inline constexpr int kMaxScreenSide = 8192;
// The token in a screenshot's file name that becomes the frame's number.
inline constexpr const char* kFrameToken = "{frame}";

// "540x960" to a width and a height; an empty string when it is one, else the problem.
std::string ParseScreenSize(const std::string& text, int& width, int& height);
// "10,200,500" to frame numbers in rising order, each once; an empty string when it is one.
std::string ParseFrameList(const std::string& text, std::vector<int64_t>& frames);
// The file for a screenshot of a frame: the pattern with its frame token replaced.
std::string ScreenshotFile(const std::string& pattern, int64_t frame);

// Registers --size and --screenshot-at on the command line.
void AddWindowOptions(CLI::App& cli, Options& options);
// What the screen flags ask that cannot be done together; an empty string when all is well.
std::string CheckWindowOptions(const Options& options);

}  // namespace app

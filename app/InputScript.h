// Input scripts and replays for the headless runner: JSON lines, each one pointer event or one
// click on a widget, played before the frame they name (frame 0 is the first frame of the run).
//
//   {"frame": 10, "pointer": "down", "x": 540, "y": 1500}
//   {"frame": 12, "pointer": "move", "x": 560, "y": 1500}
//   {"frame": 14, "pointer": "up", "x": 560, "y": 1500}
//   {"frame": 30, "click": "/Canvas/Menu/StartButton"}
//
// A recording may start with a header naming the screen its pixels belong to, which the run then
// takes as its own:
//
//   {"screen": [540, 960]}
//
// A click presses and releases the pointer at the centre of the element at that path, as a finger
// would, through the same stream as every other pointer event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/PointerInput.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace app {

struct ScriptLine {
  int lineNumber = 0;
  int64_t frame = 0;
  bool isClick = false;
  platform::PointerEvent pointer;  // when not a click
  std::string clickPath;           // when a click
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class InputScript {
 public:
  static constexpr uint64_t kMaxScreenSide = 16384;
  static constexpr double kMaxPixel = 1.0e6;

  // Reads a script; false with "FILE:LINE: problem" in error.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, const std::string& label, std::string& error);
  // Every clicked path must name an object of the scene; false with the line in error.
  bool CheckPaths(const platform::Scene& scene, std::string& error) const;
  // Queues the lines of this frame into the engine's pointer stream.
  void Feed(int64_t frame, platform::Engine& engine);

  const std::vector<ScriptLine>& lines() const { return lines_; }
  // The header's screen, when the script has one.
  const std::optional<ScreenSize>& screen() const { return screen_; }

 private:
  std::string label_;
  std::vector<ScriptLine> lines_;  // in frame order, stable
  std::optional<ScreenSize> screen_;
  size_t next_ = 0;
};

}  // namespace app

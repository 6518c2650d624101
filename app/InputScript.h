// Input scripts and replays for the headless runner: JSON lines, each one pointer event or one
// click on a widget, played before the frame they name (frame 0 is the first frame of the run).
//
//   {"frame": 10, "pointer": "down", "x": 540, "y": 1500}
//   {"frame": 12, "pointer": "move", "x": 560, "y": 1500}
//   {"frame": 14, "pointer": "up", "x": 560, "y": 1500}
//   {"frame": 30, "click": "/Canvas/Menu/StartButton"}
//
// "cancel" in place of "up" ends a press without a click (what the window does with a press held
// when it goes to the background).
//
// A recording may start with a header naming the screen its pixels belong to, which the run then
// takes as its own:
//
//   {"screen": [540, 960]}
//
// A click presses and releases the pointer at the centre of the element at that path, as a finger
// would, through the same stream as every other pointer event.
//
// A recording (app/RecordingFormat.h) starts with a header of its own and may also hold, for the
// frame they name, the frame time the window measured, whether the window was in front and a new
// screen size:
//
//   {"frame": 12, "dt": 0.0171}
//   {"frame": 40, "focus": false}
//   {"frame": 41, "screen": [600, 900]}
//
// and ends with the frames played and the hash of the state they left. A recording cut off by a
// crash loses at most its unfinished last line, which is left out with a warning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/RecordingFormat.h"
#include "platform/input/PointerInput.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace app {

struct ScriptLine {
  enum class Kind { Pointer, Click, FrameTime, Focus, Screen };
  int lineNumber = 0;
  int64_t frame = 0;
  Kind kind = Kind::Pointer;
  platform::PointerEvent pointer;  // Pointer
  std::string clickPath;           // Click
  float frameTime = 0.0f;          // FrameTime: seconds
  bool inFront = true;             // Focus
  ScreenSize screen;               // Screen
};

// What a frame's lines say beyond pointer events.
struct FrameInput {
  std::optional<float> frameTime;
  std::optional<bool> inFront;
};

class InputScript {
 public:
  static constexpr uint64_t kMaxScreenSide = 16384;
  static constexpr double kMaxPixel = 1.0e6;
  // The longest frame the window steps (a stall never becomes one huge step).
  static constexpr double kMaxFrameTime = 0.1;

  // Reads a script; false with "FILE:LINE: problem" in error.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, const std::string& label, std::string& error);
  // Every clicked path must name an object of the scene; false with the line in error.
  bool CheckPaths(const platform::Scene& scene, std::string& error) const;
  // Queues the lines of this frame into the engine's pointer stream and takes a recorded screen
  // size; returns the frame's recorded frame time and focus, if any.
  FrameInput Feed(int64_t frame, platform::Engine& engine);

  const std::vector<ScriptLine>& lines() const { return lines_; }
  // The header's screen, when the script has one.
  const std::optional<ScreenSize>& screen() const { return screen_; }
  // A recording's header and end line, when it has them.
  const std::optional<RecordingHeader>& header() const { return header_; }
  const std::optional<RecordingEnd>& end() const { return end_; }
  // The frame after the last line's (0 for a script without lines).
  int64_t framesCovered() const { return lines_.empty() ? 0 : lines_.back().frame + 1; }

 private:
  bool ParseLine(const std::string& raw, int number, std::string& error);
  bool ParsePointer(const nlohmann::json& j, ScriptLine& line, std::string& problem) const;

  std::string label_;
  std::vector<ScriptLine> lines_;  // in frame order, stable
  std::optional<ScreenSize> screen_;
  std::optional<RecordingHeader> header_;
  std::optional<RecordingEnd> end_;
  size_t next_ = 0;
};

}  // namespace app

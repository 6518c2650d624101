// Writes the game being played as a recording (app/RecordingFormat.h): the header at once, then
// each frame's input before the frame runs, and the end line when the run is over. Every frame
// that wrote something is flushed, so a run that dies leaves a file that replays up to there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/RecordingFormat.h"

namespace platform {
class PointerInput;
}

namespace app {

class InputRecorder {
 public:
  // Creates or empties the file and writes the header; nullptr with the reason in error.
  static std::unique_ptr<InputRecorder> Open(const std::string& path, const RecordingHeader& header, std::string& error);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Writes what goes into this frame: the pointer events queued for it, its frame time unless it
  // is the headless 1/60 s, and the focus and the screen size when they changed.
  void Frame(int64_t frame, const platform::PointerInput& input, float frameTime, bool inFront);
  // Writes the end line and closes the file; false with the reason when anything went unwritten.
  bool Finish(int64_t frames, uint64_t hash, std::string& error);

  const std::string& path() const { return path_; }

 private:
  InputRecorder(std::FILE* file, std::string path, ScreenSize screen);
  void Line(const std::string& text);

  std::FILE* file_;
  std::string path_;
  ScreenSize screen_;
  bool inFront_ = true;
  bool failed_ = false;
};

}  // namespace app

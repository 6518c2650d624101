/*
 * Turns each frame's input into JSON lines that InputScript can read back, leaving out default
 * frame times and any focus or screen size that has not changed. Open hands out a recorder whose
 * header is already flushed, Frame then adds the lines of one frame, and Finish comes last because
 * it closes the file. A failed write sets a flag that silences all later lines and is reported by
 * Finish.
 */
#include "app/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/InputScript.h"
#include "platform/input/PointerInput.h"

namespace app {
namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// Nine significant digits bring a float back exactly.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Pixels as the script reader takes them: finite and within its bounds.
float Pixel(float value) {
  // Tested first because clamp lets NaN through, and JSON has no such number. An infinity thus
  // becomes 0, while 2000000 becomes 1000000.
  if (!std::isfinite(value)) return 0.0f;
  const float limit = static_cast<float>(InputScript::kMaxPixel);
  return std::clamp(value, -limit, limit);
}

const char* KindName(platform::PointerEvent::Kind kind) {
  switch (kind) {
    case platform::PointerEvent::Kind::Down: return "down";
    case platform::PointerEvent::Kind::Up: return "up";
    case platform::PointerEvent::Kind::Cancel: return "cancel";
    case platform::PointerEvent::Kind::Move: break;
  }
  return "move";
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path, const RecordingHeader& header, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = path + ": cannot write the recording: " + std::strerror(errno);
    return nullptr;
  }
  // The recorder owns the file from here on, so the early return below closes it through the
  // destructor.
  std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, path, header.screen));
  recorder->Line(WriteRecordingHeader(header));
  if (recorder->failed_ || std::fflush(file) != 0) {
    error = path + ": cannot write the recording: " + std::strerror(errno);
    return nullptr;
  }
  return recorder;
}

// The header's screen and a window in front are the starting state. A run that begins in the
// background therefore gets a focus line at its first frame.
InputRecorder::InputRecorder(std::FILE* file, std::string path, ScreenSize screen)
    : file_(file), path_(std::move(path)), screen_(screen) {}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

void InputRecorder::Line(const std::string& text) {
  if (failed_) return;
  if (std::fputs(text.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) failed_ = true;
}

void InputRecorder::Frame(int64_t frame, const platform::PointerInput& input, float frameTime, bool inFront) {
  const std::string at = "{\"frame\":" + std::to_string(frame);
  bool wrote = false;
  if (frameTime != kHeadlessFrame) {
    Line(at + ",\"dt\":" + Number(frameTime) + "}");
    wrote = true;
  }
  if (inFront != inFront_) {
    inFront_ = inFront;
    Line(at + ",\"focus\":" + (inFront ? "true" : "false") + "}");
    wrote = true;
  }
  if (input.screenWidth() != screen_.width || input.screenHeight() != screen_.height) {
    screen_ = ScreenSize{input.screenWidth(), input.screenHeight()};
    Line(at + ",\"screen\":[" + std::to_string(screen_.width) + "," + std::to_string(screen_.height) + "]}");
    wrote = true;
  }
  for (const platform::PointerEvent& event : input.queued()) {
    std::string line = at + ",\"pointer\":\"" + KindName(event.kind) + "\",\"x\":" + Number(Pixel(event.position.x)) +
                       ",\"y\":" + Number(Pixel(event.position.y));
    // A missing finger reads back as 0. Negative ids are raised to 0 because ParsePointer rejects
    // them.
    if (event.finger != 0) line += ",\"finger\":" + std::to_string(std::max<int64_t>(0, event.finger));
    Line(line + "}");
    wrote = true;
  }
  if (wrote && !failed_ && std::fflush(file_) != 0) failed_ = true;
}

bool InputRecorder::Finish(int64_t frames, uint64_t hash, std::string& error) {
  Line(WriteRecordingEnd(RecordingEnd{frames, hash}));
  // Closing writes out what is still buffered, so its result counts as well. Clearing file_ keeps
  // the destructor from closing it twice.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) {
    error = path_ + ": the recording could not be written in full";
    return false;
  }
  return true;
}

}  // namespace app

/*
 * Parses JSON lines into a list sorted by frame and plays it into an engine one frame at a time.
 * Load reads the file and passes its text to Parse, which sends each line through ParseLine and,
 * for pointer events, ParsePointer. Feed then walks the sorted list with the cursor next_, so it
 * has to be called with rising frame numbers. Pointer events and clicks go into the engine's input
 * queue, while frame time and focus are returned for the caller to apply. CheckPaths can run in
 * between to catch click paths that the scene lacks.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReadFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIRect.h"

namespace app {

using nlohmann::json;


bool InputScript::Load(const std::string& path, std::string& error) {
  std::string text, problem;
  if (!platform::ReadInputFile(path, text, problem)) {
    error = path + ": cannot read the input script: " + problem;
    return false;
  }
  return Parse(text, path, error);
}

// Clears whatever an earlier script left, so the same object can be parsed again and plays from
// its start. After a failure the lines read before the bad one remain, still unsorted, so the
// result must not be fed.
bool InputScript::Parse(const std::string& text, const std::string& label, std::string& error) {
  label_ = label;
  lines_.clear();
  next_ = 0;
  screen_.reset();
  header_.reset();
  end_.reset();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines are skipped, so that the numbers in messages match the file.
    ++number;
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!ParseLine(raw, number, error)) {
      // A recording is written a line at a time: a run that died mid-line leaves that line
      // unfinished, without its line break, and everything before it still plays.
      if (header_ && in.eof() && !text.empty() && text.back() != '\n') {
        // getline reaches the end of the stream only when it finds no line break, so this is the
        // last line. Whatever made it fail, it is dropped; a script without a recording header
        // fails instead.
        platform::LogWarning(label + ":" + std::to_string(number) + ": the last line is cut off; it is left out");
        break;
      }
      return false;
    }
  }
  // Lines may be written in any frame order. Stability keeps a down ahead of its up when both name
  // frame 12, and both Feed and framesCovered rely on the sorting.
  std::stable_sort(lines_.begin(), lines_.end(), [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::ParseLine(const std::string& raw, int number, std::string& error) {
  const std::string where = label_ + ":" + std::to_string(number) + ": ";
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  json j = json::parse(raw, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = where + "not a JSON object";
    return false;
  }
  if (end_) {
    error = where + "nothing may follow a recording's end line";
    return false;
  }
  // Holds until a header or an input line has been accepted, so blank lines may precede a header.
  // A second header falls through to the frame check and fails there for want of a frame number.
  const bool first = lines_.empty() && !screen_ && !header_;
  std::string problem;
  if (first && j.contains("recording")) {
    RecordingHeader header;
    if (!ReadRecordingHeader(j, header, problem)) {
      error = where + problem;
      return false;
    }
    header_ = header;
    // Feed reads screen_ without a test whenever header_ is set, so the two have to be set
    // together.
    screen_ = header.screen;
    return true;
  }
  // The header a recording starts with: the screen its pixels belong to.
  if (first && j.contains("screen") && j.size() == 1) {
    if (!ReadScreen(j["screen"], screen_.emplace())) {
      error = where + "a header is {\"screen\": [WIDTH, HEIGHT]}, each from 1 to " + std::to_string(kMaxScreenSide);
      return false;
    }
    return true;
  }
  if (j.contains("end")) {
    RecordingEnd end;
    if (!ReadRecordingEnd(j, end, problem)) {
      error = where + problem;
      return false;
    }
    end_ = end;
    return true;
  }
  ScriptLine line;
  line.lineNumber = number;
  // Beyond 2^63 a JSON number is unsigned and would read as negative.
  if (!j.contains("frame") || !j["frame"].is_number_integer() ||
      (j["frame"].is_number_unsigned() && j["frame"].get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) ||
      j["frame"].get<int64_t>() < 0) {
    error = where + "\"frame\" must be a whole number of 0 or more";
    return false;
  }
  line.frame = j["frame"].get<int64_t>();
  if (j.contains("click")) {
    // Exactly two keys are allowed, so a misspelt extra key is an error rather than silently
    // ignored. The rfind from position 0 tests that the path starts with a slash.
    if (j.size() != 2 || !j["click"].is_string() || j["click"].get<std::string>().rfind('/', 0) != 0) {
      error = where + "a click line is {\"frame\": N, \"click\": \"/object/path\"}";
      return false;
    }
    line.kind = ScriptLine::Kind::Click;
    line.clickPath = j["click"].get<std::string>();
  } else if (j.contains("pointer")) {
    if (!ParsePointer(j, line, problem)) {
      error = where + problem;
      return false;
    }
  } else if (!header_ && (j.contains("dt") || j.contains("focus") || j.contains("screen"))) {
    error = where + "frame times, focus and screen changes belong to a recording, after its header";
    return false;
  } else if (j.contains("dt")) {
    // A frame time the window measured: positive and at most the step the window allows.
    // Compared as the float it becomes: the window's cap is the float nearest 0.1.
    const bool ok = j.size() == 2 && j["dt"].is_number() && j["dt"].get<double>() > 0.0 &&
                    static_cast<float>(j["dt"].get<double>()) <= static_cast<float>(kMaxFrameTime);
    // For example, the float nearest 0.1 is recorded as 0.100000001. As a double that lies above
    // 0.1, but as a float it equals the cap and passes.
    if (!ok) {
      error = where + "a frame time line is {\"frame\": N, \"dt\": SECONDS}, above 0 and at most " + std::to_string(kMaxFrameTime);
      return false;
    }
    line.kind = ScriptLine::Kind::FrameTime;
    line.frameTime = static_cast<float>(j["dt"].get<double>());
  } else if (j.contains("focus")) {
    if (j.size() != 2 || !j["focus"].is_boolean()) {
      error = where + "a focus line is {\"frame\": N, \"focus\": true|false}";
      return false;
    }
    line.kind = ScriptLine::Kind::Focus;
    line.inFront = j["focus"].get<bool>();
  } else if (j.contains("screen")) {
    if (j.size() != 2 || !ReadScreen(j["screen"], line.screen)) {
      error = where + "a screen line is {\"frame\": N, \"screen\": [WIDTH, HEIGHT]}, each from 1 to " + std::to_string(kMaxScreenSide);
      return false;
    }
    line.kind = ScriptLine::Kind::Screen;
  } else {
    error = where + "a line holds either \"pointer\" or \"click\"";
    return false;
  }
  lines_.push_back(line);
  return true;
}

bool InputScript::ParsePointer(const json& j, ScriptLine& line, std::string& problem) const {
  // An optional "finger" (a whole number, 0 when left out) plays several fingers at once.
  const bool hasFinger = j.contains("finger");
  // The four keys are frame, pointer, x and y, and finger makes five. The types are checked before
  // any value is read, since nlohmann's get throws on a mismatch.
  const bool shapeOk = j.size() == (hasFinger ? 5u : 4u) && j["pointer"].is_string() && j.contains("x") &&
                       j.contains("y") && j["x"].is_number() && j["y"].is_number() &&
                       (!hasFinger || (j["finger"].is_number_integer() && j["finger"].get<int64_t>() >= 0));
  // A badly shaped line gets an empty kind, which matches no branch below and so shares the error
  // for an unknown kind.
  const std::string kind = shapeOk ? j["pointer"].get<std::string>() : "";
  if (kind == "down") {
    line.pointer.kind = platform::PointerEvent::Kind::Down;
  } else if (kind == "move") {
    line.pointer.kind = platform::PointerEvent::Kind::Move;
  } else if (kind == "up") {
    line.pointer.kind = platform::PointerEvent::Kind::Up;
  } else if (kind == "cancel") {
    line.pointer.kind = platform::PointerEvent::Kind::Cancel;
  } else {
    problem =
        "a pointer line is {\"frame\": N, \"pointer\": \"down\"|\"move\"|\"up\"|\"cancel\", \"x\": X, \"y\": Y} with an optional "
        "\"finger\": N";
    return false;
  }
  const double x = j["x"].get<double>(), y = j["y"].get<double>();
  // Pixels: finite and within reach of any screen.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxPixel || std::fabs(y) > kMaxPixel) {
    problem = "\"x\" and \"y\" are pixels from -" + std::to_string(static_cast<int>(kMaxPixel)) + " to " +
              std::to_string(static_cast<int>(kMaxPixel));
    return false;
  }
  line.pointer.position = platform::Vec2(static_cast<float>(x), static_cast<float>(y));
  if (hasFinger) line.pointer.finger = j["finger"].get<int64_t>();
  return true;
}

bool InputScript::CheckPaths(const platform::Scene& scene, std::string& error) const {
  for (const ScriptLine& line : lines_) {
    if (line.kind == ScriptLine::Kind::Click && !scene.Find(line.clickPath)) {
      error = label_ + ":" + std::to_string(line.lineNumber) + ": no object at \"" + line.clickPath + "\"";
      return false;
    }
  }
  return true;
}

FrameInput InputScript::Feed(int64_t frame, platform::Engine& engine) {
  FrameInput said;
  // Also takes lines of earlier frames that were never asked for. With lines at frames 10 and 12,
  // a call for 11 plays the first and leaves next_ at the second. If two lines of one call set the
  // same value, the later one wins.
  while (next_ < lines_.size() && lines_[next_].frame <= frame) {
    const ScriptLine& line = lines_[next_++];
    switch (line.kind) {
      case ScriptLine::Kind::Pointer: engine.input().Push(line.pointer); continue;
      case ScriptLine::Kind::FrameTime: said.frameTime = line.frameTime; continue;
      case ScriptLine::Kind::Focus: said.inFront = line.inFront; continue;
      case ScriptLine::Kind::Screen: screen_ = line.screen; continue;
      // Leaves only the switch, so a click goes on to the code below, while the other kinds
      // continue with the next line.
      case ScriptLine::Kind::Click: break;
    }
    // Looked up when the click is due, because the scene may have changed since CheckPaths, which
    // also does not test for a UIRect. Either lack skips the click and the run goes on.
    platform::SceneObject* target = engine.scene()->Find(line.clickPath);
    platform::UIRect* rect = target ? target->GetComponent<platform::UIRect>() : nullptr;
    if (!rect) {
      platform::LogWarning(label_ + ":" + std::to_string(line.lineNumber) + ": \"" + line.clickPath +
                           "\" is not a widget on screen; the click is skipped");
      continue;
    }
    // Taken from the widget's current rectangle, so the click follows its layout. Press and
    // release are queued in the same frame.
    const platform::Vec2 centre = rect->PixelRect().center();
    engine.input().Push({platform::PointerEvent::Kind::Down, centre});
    engine.input().Push({platform::PointerEvent::Kind::Up, centre});
  }
  // A recorded screen holds until the recording changes it, whatever the window says.
  if (header_ && (screen_->width != engine.input().screenWidth() || screen_->height != engine.input().screenHeight())) {
    // Reached only for recordings. The plain screen header of a script is not applied here but
    // offered through screen().
    engine.input().SetScreenSize(screen_->width, screen_->height);
  }
  return said;
}

}  // namespace app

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

bool InputScript::Parse(const std::string& text, const std::string& label, std::string& error) {
  label_ = label;
  lines_.clear();
  next_ = 0;
  screen_.reset();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = label + ":" + std::to_string(number) + ": ";
    json j = json::parse(raw, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = where + "not a JSON object";
      return false;
    }
    // The header a recording starts with: the screen its pixels belong to.
    if (lines_.empty() && !screen_ && j.contains("screen")) {
      const json& size = j["screen"];
      const bool ok = j.size() == 1 && size.is_array() && size.size() == 2 && size[0].is_number_unsigned() &&
                      size[1].is_number_unsigned() && size[0].get<uint64_t>() >= 1 &&
                      size[0].get<uint64_t>() <= kMaxScreenSide && size[1].get<uint64_t>() >= 1 &&
                      size[1].get<uint64_t>() <= kMaxScreenSide;
      if (!ok) {
        error = where + "a header is {\"screen\": [WIDTH, HEIGHT]}, each from 1 to " + std::to_string(kMaxScreenSide);
        return false;
      }
      screen_ = ScreenSize{static_cast<int>(size[0].get<uint64_t>()), static_cast<int>(size[1].get<uint64_t>())};
      continue;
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
      if (j.size() != 2 || !j["click"].is_string() || j["click"].get<std::string>().rfind('/', 0) != 0) {
        error = where + "a click line is {\"frame\": N, \"click\": \"/object/path\"}";
        return false;
      }
      line.isClick = true;
      line.clickPath = j["click"].get<std::string>();
    } else if (j.contains("pointer")) {
      // An optional "finger" (a whole number, 0 when left out) plays several fingers at once.
      const bool hasFinger = j.contains("finger");
      const bool shapeOk = j.size() == (hasFinger ? 5u : 4u) && j["pointer"].is_string() && j.contains("x") &&
                           j.contains("y") && j["x"].is_number() && j["y"].is_number() &&
                           (!hasFinger || (j["finger"].is_number_integer() && j["finger"].get<int64_t>() >= 0));
      const std::string kind = shapeOk ? j["pointer"].get<std::string>() : "";
      if (kind == "down") {
        line.pointer.kind = platform::PointerEvent::Kind::Down;
      } else if (kind == "move") {
        line.pointer.kind = platform::PointerEvent::Kind::Move;
      } else if (kind == "up") {
        line.pointer.kind = platform::PointerEvent::Kind::Up;
      } else {
        error = where + "a pointer line is {\"frame\": N, \"pointer\": \"down\"|\"move\"|\"up\", \"x\": X, \"y\": Y} with an optional \"finger\": N";
        return false;
      }
      const double x = j["x"].get<double>(), y = j["y"].get<double>();
      // Pixels: finite and within reach of any screen.
      if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxPixel || std::fabs(y) > kMaxPixel) {
        error = where + "\"x\" and \"y\" are pixels from -" + std::to_string(static_cast<int>(kMaxPixel)) + " to " +
                std::to_string(static_cast<int>(kMaxPixel));
        return false;
      }
      line.pointer.position = platform::Vec2(static_cast<float>(x), static_cast<float>(y));
      if (hasFinger) line.pointer.finger = j["finger"].get<int64_t>();
    } else {
      error = where + "a line holds either \"pointer\" or \"click\"";
      return false;
    }
    lines_.push_back(line);
  }
  std::stable_sort(lines_.begin(), lines_.end(), [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::CheckPaths(const platform::Scene& scene, std::string& error) const {
  for (const ScriptLine& line : lines_) {
    if (line.isClick && !scene.Find(line.clickPath)) {
      error = label_ + ":" + std::to_string(line.lineNumber) + ": no object at \"" + line.clickPath + "\"";
      return false;
    }
  }
  return true;
}

void InputScript::Feed(int64_t frame, platform::Engine& engine) {
  while (next_ < lines_.size() && lines_[next_].frame <= frame) {
    const ScriptLine& line = lines_[next_++];
    if (!line.isClick) {
      engine.input().Push(line.pointer);
      continue;
    }
    platform::SceneObject* target = engine.scene()->Find(line.clickPath);
    platform::UIRect* rect = target ? target->GetComponent<platform::UIRect>() : nullptr;
    if (!rect) {
      platform::LogWarning(label_ + ":" + std::to_string(line.lineNumber) + ": \"" + line.clickPath +
                           "\" is not a widget on screen; the click is skipped");
      continue;
    }
    const platform::Vec2 centre = rect->PixelRect().center();
    engine.input().Push({platform::PointerEvent::Kind::Down, centre});
    engine.input().Push({platform::PointerEvent::Kind::Up, centre});
  }
}

}  // namespace app

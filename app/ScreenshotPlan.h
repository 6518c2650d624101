// Which frames of a windowed run are written to which picture files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/WindowOptions.h"

namespace app {

class ScreenshotPlan {
 public:
  ScreenshotPlan() = default;
  // Without chosen frames, the last one: that of --frames, or the one on screen when the run stops.
  ScreenshotPlan(std::string pattern, std::vector<int64_t> frames, std::optional<int64_t> frameCount)
      : pattern_(std::move(pattern)), frames_(std::move(frames)) {
    if (frames_.empty() && frameCount && *frameCount > 0) frames_.push_back(*frameCount - 1);
    atEnd_ = !pattern_.empty() && frames_.empty();
  }
  bool Due(int64_t frame) const { return !pattern_.empty() && std::binary_search(frames_.begin(), frames_.end(), frame); }
  bool AtEnd() const { return atEnd_; }
  std::string File(int64_t frame) const { return ScreenshotFile(pattern_, frame); }

 private:
  std::string pattern_;
  std::vector<int64_t> frames_;
  bool atEnd_ = false;
};

}  // namespace app

#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/core/Random.h"

namespace platform {

std::string AudioClip::Validate(const Registry&) const {
  if (kind != "tone" && kind != "noise") return "kind is \"tone\" or \"noise\"";
  if (!(length > 0.0f) || length > 30.0f) return "length is more than 0 and at most 30 seconds";
  if (volume < 0.0f || volume > 1.0f) return "volume is from 0 to 1";
  return {};
}

const std::vector<float>& AudioClip::Samples() const {
  if (!samples_.empty()) return samples_;
  const int count = static_cast<int>(length * kSampleRate);
  samples_.resize(static_cast<size_t>(count));
  Random noise(0x5eed);
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    const float fall = std::exp(-4.0f * t / length);
    const float wave = kind == "noise" ? noise.Range(-1.0f, 1.0f) : std::sin(kTwoPi * frequency * t);
    samples_[static_cast<size_t>(i)] = wave * rise * fall * volume;
  }
  return samples_;
}

}  // namespace platform

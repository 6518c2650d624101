// A sound, described in the scene file and synthesised at load: a tone or a burst of noise with a
// linear attack and an exponential-ish release.
//
//   "sounds": {"BowShot": {"kind": "noise", "length": 0.25, "volume": 0.6}}
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Asset.h"
#include "platform/scene/FieldTraits.h"

namespace platform {

class AudioClip : public Asset {
 public:
  static constexpr int kSampleRate = 22050;

  std::string kind = "tone";  // "tone" or "noise"
  float frequency = 440.0f;   // hertz, for tones
  float length = 0.2f;        // seconds
  float volume = 1.0f;        // 0..1
  float attack = 0.01f;       // seconds of fade-in

  static void Describe(RecordBuilder<AudioClip>& r) {
    r.Field("kind", &AudioClip::kind)
        .Field("frequency", &AudioClip::frequency)
        .Field("length", &AudioClip::length)
        .Field("volume", &AudioClip::volume)
        .Field("attack", &AudioClip::attack);
  }
  std::string Validate(const Registry&) const override;

  // Mono samples in -1..1 at kSampleRate, made on first use.
  const std::vector<float>& Samples() const;

 private:
  mutable std::vector<float> samples_;
};

}  // namespace platform

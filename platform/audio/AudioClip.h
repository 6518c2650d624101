// A sound, described in the scene file and synthesized from its layers (see SynthLayer):
//
//   "sounds": {"BowShot": {"volume": 0.5, "layers": [{"wave": "noise", "length": 0.18, "filter": "bandpass"}]}}
//
// A music loop names its loopLength: what rings past the end folds back to the start, so the
// loop has no seam.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/SynthLayer.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace platform {

// Interleaved stereo frames (left, right) in -1..1 at AudioClip::kSampleRate.
using SampleBuffer = std::vector<float>;

class AudioClip : public Asset {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr float kMaxSeconds = 30.0f;

  std::vector<SynthLayer> layers;
  float volume = 1.0f;      // 0..1, over every layer
  float loopLength = 0.0f;  // seconds; 0: as long as its layers ring
  int maxVoices = 3;        // how many of this sound may sound at once; a new one ends the oldest
  float cooldown = 0.0f;    // seconds after a start in which it does not start again (at least 0.04)

  static void Describe(RecordBuilder<AudioClip>& r) {
    r.Field("layers", &AudioClip::layers)
        .Field("volume", &AudioClip::volume)
        .Field("loopLength", &AudioClip::loopLength)
        .Field("maxVoices", &AudioClip::maxVoices)
        .Field("cooldown", &AudioClip::cooldown);
  }
  std::string Validate(const Registry&) const override;

  // Seconds the sound lasts.
  float length() const;
  // Every parameter that shapes the samples, as text: equal keys, equal samples.
  std::string Key() const;
};

}  // namespace platform

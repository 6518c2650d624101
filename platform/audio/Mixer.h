// The mixer: adds the voices that play into stereo frames at the clips' sample rate, under the
// listener's master volume, with a limit on voices and a limiter that keeps the sum under full
// scale however many voices meet. It knows no device and no thread; MixingOutput guards it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

using VoiceId = uint32_t;  // 0: no voice

class Mixer {
 public:
  static constexpr int kMaxVoices = 24;
  // The loudest sample the mixer lets out (about -1 dB below full scale).
  static constexpr float kCeiling = 0.89f;

  struct Sound {
    std::shared_ptr<const SampleBuffer> samples;
    float volume = 1.0f;  // 0..1
    bool loop = false;
    int maxVoices = 3;    // of these same samples at once
    float cooldown = 0.0f;  // seconds after a start in which the same samples do not start again
  };

  explicit Mixer(int maxVoices = kMaxVoices) : maxVoices_(maxVoices) {}

  // Starts a sound; 0 when it is not started (no samples, or a copy began within its cooldown,
  // at least 40 ms: ten warriors striking in one frame sound as one strike). A new
  // sound over the limits ends the oldest copy of itself, else the oldest sound that does not
  // loop; when only loops play, the new sound does not start.
  VoiceId Play(Sound sound);
  // Ends a voice: it fades out over a few milliseconds (a wave cut off mid-swing clicks), no
  // longer counts as playing and takes no room from a new sound.
  void Stop(VoiceId id);
  void StopAll() { voices_.clear(); }
  // The listener's volume, 0..1; the mixer glides to it within a few milliseconds. Before anything
  // has been rendered there is nothing to glide from: it is taken at once, so a sound switch saved
  // off is silent from the first sample.
  void SetMasterVolume(float volume) {
    masterTarget_ = volume;
    if (clock_ == 0) master_ = volume;
  }

  // Writes frames stereo frames (left, right) into out.
  void Render(float* out, int frames);

  // The voices that play, not those fading out after a stop.
  int voiceCount() const;
  // Frames rendered so far: where a sound started now begins.
  uint64_t clock() const { return clock_; }
  bool IsPlaying(VoiceId id) const;

 private:
  struct Voice {
    VoiceId id;
    Sound sound;
    size_t frame = 0;
    int fadeLeft = 0;  // frames of fade-out left; 0 while the voice plays on
    bool ending() const { return fadeLeft > 0; }
  };
  // Lets a voice fade out instead of cutting it off.
  static void End(Voice& voice);
  bool MakeRoom(const Sound& sound);
  // Whether the samples started within the cooldown; if not, they count as starting now.
  bool Cooling(const Sound& sound);

  int maxVoices_;
  std::vector<Voice> voices_;  // oldest first
  VoiceId nextId_ = 1;
  uint64_t clock_ = 0;  // frames rendered so far
  struct Start {
    const SampleBuffer* samples;
    uint64_t frame;
  };
  std::vector<Start> starts_;  // the last start of each sound played
  float masterTarget_ = 1.0f;
  float master_ = 1.0f;
  float envelope_ = 0.0f;  // the limiter's hold on the recent peak
};

}  // namespace platform

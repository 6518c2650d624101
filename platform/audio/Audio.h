// The engine's audio: the listener's master volume and the output device. Headless runs use a
// silent output; sources still keep time, so "is playing" holds for a clip's length.
#pragma once

#include <memory>

namespace platform {

class AudioClip;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const AudioClip& clip, float volume) = 0;
};

class SilentAudioOutput : public AudioOutput {
 public:
  void Play(const AudioClip&, float) override { ++played; }
  int played = 0;
};

class Audio {
 public:
  Audio() : output_(std::make_unique<SilentAudioOutput>()) {}

  // The listener's master volume, 0..1; it outlives scene loads.
  float masterVolume = 1.0f;

  AudioOutput& output() { return *output_; }
  void SetOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }

 private:
  std::unique_ptr<AudioOutput> output_;
};

}  // namespace platform

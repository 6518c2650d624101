// The engine's audio: the listener's master volume and the output device. Headless runs use a
// silent output; sources still keep time, so "is playing" holds for a clip's length.
#pragma once

#include <memory>

#include "platform/audio/Mixer.h"

namespace platform {

class AudioClip;
class Scene;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts the clip at volume (0..1, before the master volume); 0 when it did not start.
  virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId) {}
  virtual void SetMasterVolume(float) {}
  // Synthesizes the clip now, so that its first play does not stall a frame.
  virtual void Prepare(const AudioClip&) {}
};

class SilentAudioOutput : public AudioOutput {
 public:
  VoiceId Play(const AudioClip&, float, bool) override { return static_cast<VoiceId>(++played); }
  int played = 0;
};

class Audio {
 public:
  Audio() : output_(std::make_unique<SilentAudioOutput>()) {}

  // The listener's master volume, 0..1; it outlives scene loads and reaches sounds already
  // playing by the end of the frame.
  float masterVolume = 1.0f;

  // Plays a clip once (no clip plays nothing); the voice, or 0.
  VoiceId PlayOneShot(const AudioClip* clip, float volume = 1.0f);
  VoiceId Play(const AudioClip& clip, float volume, bool loop);
  void Stop(VoiceId voice) { output_->Stop(voice); }
  // Once a frame: hands the master volume to the output.
  void Sync() { output_->SetMasterVolume(masterVolume); }
  // Synthesizes every sound of a scene that is about to start.
  void Prepare(const Scene& scene);

  AudioOutput& output() { return *output_; }
  void SetOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }

 private:
  std::unique_ptr<AudioOutput> output_;
};

}  // namespace platform

// An output that mixes for a device: the device's thread pulls frames with Render while the
// game starts and stops sounds. Each sound is synthesized once per run and kept, shared by every
// scene load that describes it alike, so a reload neither stalls nor frees samples mid-sound.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/Mixer.h"

namespace platform {

class MixingOutput : public AudioOutput {
 public:
  VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetMasterVolume(float volume) override;
  void Prepare(const AudioClip& clip) override { Samples(clip); }
  // Silences the output (what plays holds its place) and drops sounds started meanwhile.
  void SetPaused(bool paused);

  // Called on the game's thread for each sound that starts, with the frame of the output it
  // starts at (a record of what played, for listening to a run by analysis).
  std::function<void(const AudioClip&, uint64_t frame)> onStart;

  // Writes frames stereo frames; silence while paused. Safe on another thread.
  void Render(float* out, int frames);
  int voiceCount();

 private:
  std::shared_ptr<const SampleBuffer> Samples(const AudioClip& clip);

  std::map<std::string, std::shared_ptr<const SampleBuffer>> cache_;  // by AudioClip::Key
  std::mutex mutex_;  // guards the mixer and paused_
  Mixer mixer_;
  bool paused_ = false;
};

}  // namespace platform

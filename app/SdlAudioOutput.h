// Sound through the computer's audio device: a small mixer of the clips that are playing.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

namespace app {

class SdlAudioOutput : public platform::AudioOutput {
 public:
  // nullptr with a reason when there is no audio device; the game then plays silently.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& error);
  ~SdlAudioOutput() override;

  void Play(const platform::AudioClip& clip, float volume) override;
  // Silences the device (what plays holds its place) and drops sounds started meanwhile.
  void SetPaused(bool paused);

 private:
  struct Voice {
    const std::vector<float>* samples;
    size_t position;
    float volume;
  };
  static void Mix(void* self, unsigned char* stream, int bytes);

  unsigned int device_ = 0;
  bool paused_ = false;
  std::mutex mutex_;  // the device's callback runs on its own thread
  std::vector<Voice> voices_;
  std::vector<std::shared_ptr<std::vector<float>>> keep_;  // samples stay alive while voices play
};

}  // namespace app

// Sound through the computer's audio device (or the browser's, in the web build): SDL's audio
// thread pulls the mixer's frames, stereo at the clips' sample rate.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/MixingOutput.h"

namespace app {

class SdlAudioOutput : public platform::MixingOutput {
 public:
  // nullptr with a reason when there is no audio device; the game then plays silently.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& error);
  ~SdlAudioOutput() override;

  // The device opens silent and begins pulling here, once the game's first frame has set its
  // sound up (the saved sound switch): what the scene starts on waking is then heard, or not, as
  // that frame decided, from its first sample.
  void Start();
  // Silences the device (what plays holds its place) and drops sounds started meanwhile.
  void SetPaused(bool paused);

 private:
  static void Pull(void* self, unsigned char* stream, int bytes);

  unsigned int device_ = 0;
  bool started_ = false;
  bool paused_ = false;
};

}  // namespace app

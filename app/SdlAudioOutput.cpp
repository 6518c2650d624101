/*
 * Plays the mixer's sound through an SDL audio device: SDL calls Pull for each buffer, and Pull
 * has the mixer render straight into it. Open hands back a paused device, which pulls only once
 * Start has been called and while no pause is set, whichever of the two came first.
 */
#include "app/SdlAudioOutput.h"

#include <SDL.h>

#include "platform/audio/AudioClip.h"

namespace app {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  SDL_AudioSpec want{};
  want.freq = platform::AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Pull;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL opens the device paused; it stays so until Start.
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  // Runs before the base class is torn down; once the device is closed, SDL no longer calls Pull.
  if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioOutput::Start() {
  started_ = true;
  SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
}

void SdlAudioOutput::SetPaused(bool paused) {
  MixingOutput::SetPaused(paused);
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused_ || !started_ ? 1 : 0);
}

void SdlAudioOutput::Pull(void* self, unsigned char* stream, int bytes) {
  // A frame is two floats, 8 bytes: a buffer of 8192 bytes holds 1024 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  static_cast<SdlAudioOutput*>(self)->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace app

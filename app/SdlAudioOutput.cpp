#include "app/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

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
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlAudioOutput::Mix;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioOutput::SetPaused(bool paused) {
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioOutput::Play(const platform::AudioClip& clip, float volume) {
  if (paused_) return;
  // A copy of the samples: the clip belongs to a scene that a reload may free mid-sound.
  auto samples = std::make_shared<std::vector<float>>(clip.Samples());
  std::lock_guard<std::mutex> lock(mutex_);
  keep_.push_back(samples);
  voices_.push_back(Voice{samples.get(), 0, volume});
}

void SdlAudioOutput::Mix(void* self, unsigned char* stream, int bytes) {
  auto& out = *static_cast<SdlAudioOutput*>(self);
  auto* samples = reinterpret_cast<float*>(stream);
  const size_t count = static_cast<size_t>(bytes) / sizeof(float);
  std::fill(samples, samples + count, 0.0f);
  std::lock_guard<std::mutex> lock(out.mutex_);
  for (Voice& v : out.voices_) {
    const size_t n = std::min(count, v.samples->size() - v.position);
    for (size_t i = 0; i < n; ++i) samples[i] += (*v.samples)[v.position + i] * v.volume;
    v.position += n;
  }
  std::erase_if(out.voices_, [](const Voice& v) { return v.position >= v.samples->size(); });
  std::erase_if(out.keep_, [&out](const std::shared_ptr<std::vector<float>>& s) {
    return std::none_of(out.voices_.begin(), out.voices_.end(), [&s](const Voice& v) { return v.samples == s.get(); });
  });
  for (size_t i = 0; i < count; ++i) samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

}  // namespace app

/*
 * Puts the mixer behind one mutex for the game's calls and the device's pulls, and feeds it
 * samples from a cache filled on first use.
 */
#include "platform/audio/MixingOutput.h"

#include <algorithm>

#include "platform/audio/Synth.h"

namespace platform {

std::shared_ptr<const SampleBuffer> MixingOutput::Samples(const AudioClip& clip) {
  // Only the game's thread touches the cache.
  auto& samples = cache_[clip.Key()];
  if (!samples) samples = std::make_shared<const SampleBuffer>(Synthesize(clip));
  return samples;
}

VoiceId MixingOutput::Play(const AudioClip& clip, float volume, bool loop) {
  // Samples are made before the lock is taken, so a long synthesis does not hold up Render.
  Mixer::Sound sound{Samples(clip), std::clamp(volume, 0.0f, 1.0f), loop, clip.maxVoices, clip.cooldown};
  VoiceId voice = 0;
  uint64_t frame = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_) return 0;
    voice = mixer_.Play(std::move(sound));
    // Read under the same lock as the start, so no Render can move the clock between the two.
    frame = mixer_.clock();
  }
  // Called after the lock is released: the mutex is not recursive, and a callback that calls back
  // into this output would deadlock.
  if (voice && onStart) onStart(clip, frame);
  return voice;
}

void MixingOutput::Stop(VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  mixer_.Stop(voice);
}

void MixingOutput::SetMasterVolume(float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  mixer_.SetMasterVolume(std::clamp(volume, 0.0f, 1.0f));
}

void MixingOutput::SetPaused(bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = paused;
}

void MixingOutput::Render(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (paused_) {
    std::fill(out, out + static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    return;
  }
  mixer_.Render(out, frames);
}

int MixingOutput::voiceCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return mixer_.voiceCount();
}

}  // namespace platform

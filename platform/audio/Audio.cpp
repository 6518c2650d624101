/*
 * Passes plays to the output device and readies a scene's clips there.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioClip.h"
#include "platform/scene/Scene.h"

namespace platform {

VoiceId Audio::PlayOneShot(const AudioClip* clip, float volume) { return clip ? Play(*clip, volume, false) : 0; }

VoiceId Audio::Play(const AudioClip& clip, float volume, bool loop) {
  // The master volume goes first, so a change made since the last frame's Sync already applies to
  // this sound.
  Sync();
  return output_->Play(clip, volume, loop);
}

void Audio::Prepare(const Scene& scene) {
  for (const auto& asset : scene.assets()) {
    if (const auto* clip = dynamic_cast<const AudioClip*>(asset.get())) output_->Prepare(*clip);
  }
}

}  // namespace platform

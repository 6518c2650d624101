#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/scene/SceneHost.h"

namespace platform {

void AudioSource::Play() {
  if (!clip || !IsActiveAndEnabled()) return;
  // A loop plays once at a time; a one-shot may overlap its last play.
  if (loop) engine().audio().Stop(voice_);
  playing_ = true;
  startTime_ = Time().time;
  voice_ = engine().audio().Play(*clip, volume, loop);
}

void AudioSource::Stop() {
  playing_ = false;
  engine().audio().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || Time().time < startTime_ + clip->length() - kTimerEpsilon;
}

}  // namespace platform

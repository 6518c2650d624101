#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"

namespace platform {

void AudioSource::Play() {
  if (!clip || !IsActiveAndEnabled()) return;
  playing_ = true;
  startTime_ = Time().time;
  engine().audio().output().Play(*clip, volume * engine().audio().masterVolume);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || Time().time < startTime_ + clip->length - kTimerEpsilon;
}

}  // namespace platform

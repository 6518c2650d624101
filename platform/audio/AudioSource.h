// Plays a clip. It reports playing from Play until the clip's length has passed in game time
// (a loop until stopped). A looping source falls silent when its object is hidden or destroyed.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class AudioSource : public Behaviour {
 public:
  Ref<AudioClip> clip;
  float volume = 1.0f;       // = 1
  bool loop = false;         // = false
  bool playOnAwake = false;  // = false

  static void Describe(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
  }

  void Awake() override {
    if (playOnAwake) Play();
  }
  void OnDisable() override {
    if (loop) Stop();
  }
  void Play();
  void Stop();
  bool isPlaying() const;

 private:
  bool playing_ = false;
  double startTime_ = 0.0;
  VoiceId voice_ = 0;
};

}  // namespace platform

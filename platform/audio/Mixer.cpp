/*
 * Turns started sounds into a limited stereo stream, one block of frames at a time. Play filters
 * each request through the cooldown and the voice limits before it appends a voice; Render then
 * advances the voices, sums them, drops the finished ones and applies master volume and limiter.
 * The two share a clock counted in rendered frames, so cooldowns pass only as Render runs. Nothing
 * here locks, so calls from several threads need a guard outside.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kShortestCooldown = 0.04f;
// How fast the limiter lets go after a peak, and the master volume glides.
const float kReleasePerFrame = std::exp(-1.0f / (0.25f * kRate));
// A full swing from 0 to 1 takes 480 frames, 10 ms.
constexpr float kMasterGlidePerFrame = 1.0f / (0.01f * kRate);
// A stopped or displaced voice fades out over 5 ms: short enough to sound like a stop.
constexpr int kFadeFrames = AudioClip::kSampleRate / 200;

}  // namespace

void Mixer::End(Voice& voice) {
  // A voice already fading keeps its count, so a second stop cannot lengthen the fade.
  if (!voice.ending()) voice.fadeLeft = kFadeFrames;
}

int Mixer::voiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ending(); }));
}

bool Mixer::MakeRoom(const Sound& sound) {
  const auto same = [&sound](const Voice& v) { return !v.ending() && v.sound.samples == sound.samples; };
  if (std::count_if(voices_.begin(), voices_.end(), same) >= sound.maxVoices) {
    // Voices are appended as they start and erasing keeps their order, so the first match is the
    // oldest.
    End(*std::find_if(voices_.begin(), voices_.end(), same));
    return true;
  }
  if (voiceCount() < maxVoices_) return true;
  const auto oneShot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ending() && !v.sound.loop; });
  if (oneShot == voices_.end()) return false;
  End(*oneShot);
  return true;
}

bool Mixer::Cooling(const Sound& sound) {
  const auto cooldown = static_cast<uint64_t>(std::max(kShortestCooldown, sound.cooldown) * kRate);
  for (Start& s : starts_) {
    if (s.samples != sound.samples.get()) continue;
    // The clock stands still between renders, so a repeat before the next Render differs by 0 and
    // is refused. A refusal leaves the stored start alone and does not prolong the cooldown.
    if (clock_ - s.frame < cooldown) return true;
    s.frame = clock_;
    return false;
  }
  starts_.push_back(Start{sound.samples.get(), clock_});
  return false;
}

VoiceId Mixer::Play(Sound sound) {
  if (!sound.samples || sound.samples->size() < 2 || sound.maxVoices < 1) return 0;
  // Cooling comes first, so a refused repeat does not end an older voice.
  if (Cooling(sound) || !MakeRoom(sound)) return 0;
  const VoiceId id = nextId_++;
  // On wraparound the id skips 0, which means no voice.
  if (nextId_ == 0) nextId_ = 1;
  voices_.push_back(Voice{id, std::move(sound), 0});
  return id;
}

void Mixer::Stop(VoiceId id) {
  for (Voice& v : voices_) {
    if (v.id == id) End(v);
  }
}

bool Mixer::IsPlaying(VoiceId id) const {
  return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id && !v.ending(); });
}

void Mixer::Render(float* out, int frames) {
  const size_t count = static_cast<size_t>(std::max(frames, 0));
  std::fill(out, out + count * 2, 0.0f);
  for (Voice& v : voices_) {
    const SampleBuffer& s = *v.sound.samples;
    const size_t length = s.size() / 2;
    for (size_t i = 0; i < count; ++i) {
      if (v.frame >= length) {
        if (!v.sound.loop) break;
        v.frame = 0;
      }
      float gain = v.sound.volume;
      if (v.ending()) {
        if (v.fadeLeft == 1) {
          // Not 0, which would mean the voice plays on; the erase below looks for the negative
          // value.
          v.fadeLeft = -1;  // faded out
          break;
        }
        gain *= static_cast<float>(--v.fadeLeft) / static_cast<float>(kFadeFrames);
      }
      out[i * 2] += s[v.frame * 2] * gain;
      out[i * 2 + 1] += s[v.frame * 2 + 1] * gain;
      ++v.frame;
    }
  }
  std::erase_if(voices_,
                [](const Voice& v) { return v.fadeLeft < 0 || (!v.sound.loop && v.frame >= v.sound.samples->size() / 2); });
  clock_ += count;
  for (size_t i = 0; i < count; ++i) {
    master_ += std::clamp(masterTarget_ - master_, -kMasterGlidePerFrame, kMasterGlidePerFrame);
    float& l = out[i * 2];
    float& r = out[i * 2 + 1];
    l *= master_;
    r *= master_;
    // The limiter follows peaks at once and lets go slowly: the gain never lets a sample past
    // the ceiling, and it does not pump on every wave.
    envelope_ = std::max({std::fabs(l), std::fabs(r), envelope_ * kReleasePerFrame});
    // A peak of 1.78 gives a gain of 0.5. Both channels share it, which keeps the stereo balance.
    const float gain = envelope_ > kCeiling ? kCeiling / envelope_ : 1.0f;
    l = std::clamp(l * gain, -kCeiling, kCeiling);
    r = std::clamp(r * gain, -kCeiling, kCeiling);
  }
}

}  // namespace platform

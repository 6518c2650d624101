// The mixer: alone a sound passes untouched; many at once never pass full scale; the limits on
// voices hold; loops loop; the master volume silences; the mixing output plays scene clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixingOutput.h"
#include "platform/audio/Synth.h"
#include "support/EngineWorld.h"

using namespace platform;

namespace {

constexpr int kBlock = 1024;

std::shared_ptr<const SampleBuffer> Tone(float frequency, float seconds, float volume = 1.0f) {
  AudioClip clip;
  clip.layers = {SynthLayer{.wave = "square", .frequency = frequency, .sustain = 1.0f, .length = seconds}};
  clip.volume = volume;
  return std::make_shared<const SampleBuffer>(Synthesize(clip));
}

// The loudest sample over the next seconds of the mixer's output.
float PeakOver(Mixer& mixer, float seconds) {
  std::vector<float> block(kBlock * 2);
  float peak = 0.0f;
  for (int done = 0; static_cast<float>(done) < seconds * AudioClip::kSampleRate; done += kBlock) {
    mixer.Render(block.data(), kBlock);
    for (float s : block) peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

TEST(Mixer, PassesOneQuietSoundUntouched) {
  Mixer mixer;
  const auto tone = Tone(300.0f, 0.05f, 0.5f);
  ASSERT_NE(mixer.Play({tone, 0.8f}), 0u);
  std::vector<float> out(tone->size() + 200, 1.0f);
  mixer.Render(out.data(), static_cast<int>(out.size() / 2));
  for (size_t i = 0; i < tone->size(); ++i) ASSERT_FLOAT_EQ(out[i], (*tone)[i] * 0.8f) << i;
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(Mixer, ManyLoudVoicesNeverPassFullScale) {
  Mixer mixer;
  for (int i = 0; i < 40; ++i) mixer.Play({Tone(100.0f + 37.0f * static_cast<float>(i), 1.0f), 1.0f, i % 4 == 0, 16});
  EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
  EXPECT_LE(PeakOver(mixer, 2.0f), Mixer::kCeiling);
  // Once the crowd has gone, the limiter lets a single sound through at its own level again.
  mixer.StopAll();
  PeakOver(mixer, 2.0f);
  mixer.Play({Tone(440.0f, 0.5f, 0.5f), 1.0f});
  EXPECT_NEAR(PeakOver(mixer, 0.5f), 0.5f, 0.02f);
}

TEST(Mixer, LimitsVoicesPerSoundAndInAllWithoutStealingLoops) {
  Mixer mixer(4);
  const auto music = Tone(110.0f, 0.2f);
  const VoiceId loop = mixer.Play({music, 0.3f, true});
  const auto tick = Tone(2000.0f, 0.3f);
  // Each pass lasts a little longer than a retrigger's 40 ms.
  std::vector<float> block(kBlock * 2 * 2);
  VoiceId first = 0;
  for (int i = 0; i < 4; ++i) {
    const VoiceId v = mixer.Play({tick, 1.0f, false, 2});
    if (i == 0) first = v;
    // A copy that began a moment ago is not started again.
    EXPECT_EQ(mixer.Play({tick, 1.0f, false, 2}), 0u);
    mixer.Render(block.data(), kBlock * 2);
  }
  // Two ticks at most: each new one ended the oldest.
  EXPECT_EQ(mixer.voiceCount(), 3);
  EXPECT_FALSE(mixer.IsPlaying(first));
  // Past the limit a new sound ends the oldest one-shot, never the loop.
  for (float f : {300.0f, 400.0f, 500.0f, 600.0f}) EXPECT_NE(mixer.Play({Tone(f, 0.3f), 1.0f}), 0u);
  EXPECT_EQ(mixer.voiceCount(), 4);
  EXPECT_TRUE(mixer.IsPlaying(loop));
  // When only loops play, nothing more starts.
  Mixer loops(2);
  loops.Play({music, 1.0f, true});
  loops.Play({Tone(220.0f, 0.2f), 1.0f, true});
  EXPECT_EQ(loops.Play({tick, 1.0f}), 0u);
  // The loop goes round until stopped.
  PeakOver(mixer, 3.0f);
  EXPECT_TRUE(mixer.IsPlaying(loop));
  EXPECT_EQ(mixer.voiceCount(), 1);
  mixer.Stop(loop);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

// A voice that ends before its time, stopped or displaced by a newer sound, fades out within a
// few milliseconds: a wave cut off in mid-swing clicks.
TEST(Mixer, AVoiceEndedEarlyFadesOutInsteadOfClicking) {
  enum class End { kStop, kOwnCopy, kVoiceLimit };
  for (const End end : {End::kStop, End::kOwnCopy, End::kVoiceLimit}) {
    SCOPED_TRACE(static_cast<int>(end));
    Mixer mixer(end == End::kVoiceLimit ? 1 : Mixer::kMaxVoices);
    // A square wave, loud all through.
    const auto held = Tone(110.0f, 2.0f, 0.8f);
    const VoiceId voice = mixer.Play({held, 1.0f, false, 1});
    // Past the 40 ms in which a copy does not start again.
    std::vector<float> block(kBlock * 2);
    for (int i = 0; i < 3; ++i) mixer.Render(block.data(), kBlock);
    const float before = block[kBlock * 2 - 2];
    ASSERT_GT(std::fabs(before), 0.5f);
    if (end == End::kStop) mixer.Stop(voice);
    if (end == End::kOwnCopy) {
      EXPECT_NE(mixer.Play({held, 1.0f, false, 1}), 0u);
    }
    if (end == End::kVoiceLimit) {
      EXPECT_NE(mixer.Play({Tone(1100.0f, 2.0f, 0.01f), 1.0f}), 0u);
    }
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.Render(block.data(), kBlock);
    EXPECT_LT(std::fabs(block[0] - before), 0.05f);
    if (end == End::kOwnCopy) continue;
    // Gone within 10 ms.
    float left = 0.0f;
    for (int i = AudioClip::kSampleRate / 100; i < kBlock; ++i) left = std::max(left, std::fabs(block[i * 2]));
    EXPECT_LT(left, 0.02f);
  }
}

TEST(Mixer, ASoundWaitsOutItsCooldownEvenAfterItHasEnded) {
  Mixer mixer;
  const auto groan = Tone(90.0f, 0.05f);
  EXPECT_NE(mixer.Play({groan, 1.0f, false, 3, 0.3f}), 0u);
  PeakOver(mixer, 0.2f);
  EXPECT_EQ(mixer.voiceCount(), 0);
  EXPECT_EQ(mixer.Play({groan, 1.0f, false, 3, 0.3f}), 0u);
  PeakOver(mixer, 0.15f);
  EXPECT_NE(mixer.Play({groan, 1.0f, false, 3, 0.3f}), 0u);
  // Another sound is not held back by this one's cooldown.
  EXPECT_NE(mixer.Play({Tone(300.0f, 0.05f), 1.0f, false, 3, 0.3f}), 0u);
}

TEST(Mixer, MasterVolumeZeroSilencesWhatPlaysAndGlidesBack) {
  Mixer mixer;
  mixer.Play({Tone(220.0f, 1.0f), 0.5f, true});
  EXPECT_GT(PeakOver(mixer, 0.1f), 0.4f);
  mixer.SetMasterVolume(0.0f);
  PeakOver(mixer, 0.02f);
  EXPECT_EQ(PeakOver(mixer, 0.5f), 0.0f);
  mixer.SetMasterVolume(1.0f);
  std::vector<float> first(64 * 2);
  mixer.Render(first.data(), 64);
  // No click: the first frames back come up gently.
  EXPECT_LT(*std::max_element(first.begin(), first.end()), 0.1f);
  EXPECT_GT(PeakOver(mixer, 0.1f), 0.4f);
}

TEST(MixingOutput, PlaysSceneSoundsAndLoopsStopWithTheirObject) {
  testing_support::EngineWorld world;
  auto owned = std::make_unique<MixingOutput>();
  MixingOutput& out = *owned;
  world.engine.audio().SetOutput(std::move(owned));
  ASSERT_TRUE(world.Load(R"({"assets": {"sounds": {"Music": {"loopLength": 0.5, "layers": [{"notes": "C4 E4", "volume": 0.5}]},
                                                   "Hit": {"layers": [{"wave": "noise", "length": 0.1}]}}},
                             "objects": [{"name": "Music", "components": [
                               {"class": "AudioSource", "clip": "Music", "loop": true, "playOnAwake": true}]}]})"))
      << world.lastError;
  EXPECT_EQ(out.voiceCount(), 1);
  EXPECT_NE(world.engine.audio().PlayOneShot(world.scene().FindAsset<AudioClip>("Hit")), 0u);
  EXPECT_EQ(world.engine.audio().PlayOneShot(nullptr), 0u);
  EXPECT_EQ(out.voiceCount(), 2);
  std::vector<float> block(kBlock * 2);
  float peak = 0.0f;
  for (int i = 0; i < 10; ++i) {
    out.Render(block.data(), kBlock);
    for (float s : block) peak = std::max(peak, std::fabs(s));
  }
  EXPECT_GT(peak, 0.3f);
  EXPECT_EQ(out.voiceCount(), 1);
  // Paused, the output is silent and starts nothing.
  out.SetPaused(true);
  out.Render(block.data(), kBlock);
  EXPECT_EQ(*std::max_element(block.begin(), block.end()), 0.0f);
  EXPECT_EQ(world.engine.audio().PlayOneShot(world.scene().FindAsset<AudioClip>("Hit")), 0u);
  out.SetPaused(false);
  world.scene().Find("/Music")->SetActive(false);
  EXPECT_EQ(out.voiceCount(), 0);
}

}  // namespace

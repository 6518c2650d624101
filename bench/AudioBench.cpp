// What sound costs: synthesizing a ten-second music loop and a short effect (once per run, at the
// first scene load), and mixing a full house of voices for one device callback.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

using namespace platform;

namespace {

AudioClip MusicLoop() {
  AudioClip clip;
  clip.loopLength = 9.6f;
  const std::string arp = "C5 E5 G5 E5 C5 E5 G5 E5 A4 C5 E5 C5 A4 C5 E5 C5 F4 A4 C5 A4 F4 A4 C5 A4 G4 B4 D5 B4 G4 B4 D5 G5";
  clip.layers = {
      SynthLayer{.wave = "triangle", .length = 0.54f, .filter = "lowpass", .cutoff = 700.0f,
                 .notes = "C3 C3 G2 G2 A2 A2 E2 E2 F2 F2 C3 C3 G2 G2 D3 B2", .step = 0.6f},
      SynthLayer{.wave = "triangle", .length = 0.28f, .filter = "lowpass", .cutoff = 2400.0f, .notes = arp, .step = 0.3f},
      SynthLayer{.wave = "square", .length = 0.48f, .filter = "lowpass", .cutoff = 2400.0f, .notes = arp, .step = 0.3f},
      SynthLayer{.wave = "noise", .length = 0.04f, .filter = "highpass", .cutoff = 7000.0f, .notes = arp, .step = 0.3f},
      SynthLayer{.sweep = -12.0f, .length = 0.14f, .notes = arp, .step = 0.3f},
  };
  return clip;
}

void BM_SynthesizeMusicLoop(benchmark::State& state) {
  const AudioClip clip = MusicLoop();
  for (auto _ : state) benchmark::DoNotOptimize(Synthesize(clip));
}
BENCHMARK(BM_SynthesizeMusicLoop)->Unit(benchmark::kMillisecond);

void BM_SynthesizeEffect(benchmark::State& state) {
  AudioClip clip;
  clip.layers = {SynthLayer{.wave = "noise", .length = 0.8f, .filter = "lowpass", .cutoff = 2000.0f, .cutoffEnd = 200.0f},
                 SynthLayer{.frequency = 62.0f, .sweep = -12.0f, .length = 0.6f}};
  for (auto _ : state) benchmark::DoNotOptimize(Synthesize(clip));
}
BENCHMARK(BM_SynthesizeEffect)->Unit(benchmark::kMicrosecond);

// One callback of the device (1024 frames, 21 ms of sound) with every voice busy.
void BM_MixFullHouse(benchmark::State& state) {
  auto music = std::make_shared<const SampleBuffer>(Synthesize(MusicLoop()));
  AudioClip hit;
  hit.layers = {SynthLayer{.wave = "noise", .length = 0.3f}};
  // Copies of one effect would wait out their cooldown: each voice its own samples.
  std::vector<std::shared_ptr<const SampleBuffer>> effects;
  for (int i = 1; i < Mixer::kMaxVoices; ++i) effects.push_back(std::make_shared<const SampleBuffer>(Synthesize(hit)));
  Mixer mixer;
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    while (mixer.voiceCount() < Mixer::kMaxVoices) {
      state.PauseTiming();
      mixer.StopAll();
      mixer.Play({music, 0.5f, true});
      for (const auto& effect : effects) mixer.Play({effect, 0.8f, false, 16});
      state.ResumeTiming();
    }
    mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixFullHouse)->Unit(benchmark::kMicrosecond);

}  // namespace

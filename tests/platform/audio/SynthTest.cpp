// The synthesizer: each wave sounds, stays within full scale and comes out the same for the same
// parameters; pitch sweeps, filters, pans, lines of notes and loops do what the scene says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Synth.h"
#include "support/EngineWorld.h"

using namespace platform;

namespace {

// Wraps one layer in a clip whose other fields keep their defaults, so loopLength is not set here.
// The layer is taken by value, which lets the tests pass a bare braced list of named fields.
AudioClip ClipOf(SynthLayer layer, float volume = 1.0f) {
  AudioClip clip;
  clip.layers = {std::move(layer)};
  clip.volume = volume;
  return clip;
}

// Runs over the interleaved left and right samples alike and takes absolute values, so a negative
// swing counts as much as a positive one. An empty buffer gives 0.
float Peak(const SampleBuffer& s) {
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Upward zero crossings of the left channel per second, between two times.
float Crossings(const SampleBuffer& s, float from, float to) {
  // Times become frame numbers, rounded down. There is no bounds check, so the window has to lie
  // inside the sound.
  const auto a = static_cast<size_t>(from * AudioClip::kSampleRate), b = static_cast<size_t>(to * AudioClip::kSampleRate);
  int n = 0;
  // Frame i keeps its left sample at index i * 2. Only one side of the comparison includes zero,
  // so a wave that touches exactly 0 on its way up is counted once.
  for (size_t i = a + 1; i < b; ++i) n += s[(i - 1) * 2] < 0.0f && s[i * 2] >= 0.0f;
  // The count is a whole number, so a 0.05 s window can only answer in steps of 20 per second; the
  // 25 Hz tolerances of the sweep test allow for that.
  return static_cast<float>(n) / (to - from);
}

// The energy of the differences from one frame to the next over the energy of the frames: about
// 2 for white noise, less for a darker sound, more for a thinner one.
float Brightness(const SampleBuffer& s) {
  // Independent neighbours have a difference whose variance is twice their own, hence the 2 for
  // white noise. The ratio cannot exceed 4, which it nears when samples alternate in sign. A
  // silent buffer would divide zero by zero.
  double change = 0.0, energy = 0.0;
  for (size_t i = 2; i < s.size(); i += 2) {
    change += (s[i] - s[i - 2]) * (s[i] - s[i - 2]);
    energy += s[i] * s[i];
  }
  return static_cast<float>(change / energy);
}

TEST(Synth, EveryWaveSoundsStaysUnderFullScaleAndRepeatsExactly) {
  for (const char* wave : {"sine", "triangle", "square", "saw", "noise"}) {
    SCOPED_TRACE(wave);
    // The sweep, the added noise and a closing, resonant filter all act at once here, so the size,
    // peak and repeat checks below cover them together for each wave.
    SynthLayer layer{.wave = wave, .frequency = 330.0f, .sweep = -5.0f, .noise = 0.2f, .length = 0.3f,
                     .filter = "lowpass", .cutoff = 5000.0f, .cutoffEnd = 800.0f, .resonance = 0.9f};
    const AudioClip clip = ClipOf(layer, 0.8f);
    const SampleBuffer a = Synthesize(clip);
    // The length is rounded to whole frames first and then doubled for the two channels, so the
    // size stays even.
    EXPECT_EQ(a.size(), static_cast<size_t>(std::lround(0.3f * AudioClip::kSampleRate)) * 2);
    EXPECT_GT(Peak(a), 0.2f);
    // Even a ringing filter stays under the clip's volume.
    EXPECT_LE(Peak(a), 0.8f + 1e-6f);
    // This compares the floats exactly, noise included: random numbers drawn from state that
    // survives between calls would break it.
    EXPECT_EQ(a, Synthesize(clip));
    layer.cutoff = 4000.0f;
    // One changed parameter has to reach the samples, so a result reused for a clip that differs
    // only in its cutoff would fail here.
    EXPECT_NE(a, Synthesize(ClipOf(layer, 0.8f)));
  }
}

TEST(Synth, LayersThatAddUpPastFullScaleAreBroughtBack) {
  AudioClip clip;
  // Six identical square layers run in phase, so their peaks add up instead of partly cancelling.
  clip.layers.assign(6, SynthLayer{.wave = "square", .frequency = 200.0f, .length = 0.1f});
  EXPECT_LE(Peak(Synthesize(clip)), 1.0f);
}

TEST(Synth, PitchSweepsBySemitonesOverTheNote) {
  const SampleBuffer flat = Synthesize(ClipOf({.frequency = 440.0f, .sustain = 1.0f, .length = 1.0f}));
  EXPECT_NEAR(Crossings(flat, 0.1f, 0.9f), 440.0f, 3.0f);
  const SampleBuffer down = Synthesize(ClipOf({.frequency = 880.0f, .sweep = -12.0f, .sustain = 1.0f, .length = 1.0f}));
  // An octave down over one second makes the pitch 880 * 2^-t. In the middle of this window, t =
  // 0.025, that is about 865 Hz.
  EXPECT_NEAR(Crossings(down, 0.0f, 0.05f), 865.0f, 25.0f);
  // At t = 0.875 the same formula gives about 480 Hz. A sweep that was linear in hertz would be at
  // 495 there.
  EXPECT_NEAR(Crossings(down, 0.85f, 0.9f), 480.0f, 25.0f);
}

TEST(Synth, FiltersShapeTheNoise) {
  const SynthLayer noise{.wave = "noise", .sustain = 1.0f, .length = 0.5f};
  // Both start as copies of the plain noise, so only the filter can explain a difference in
  // brightness.
  SynthLayer dark = noise, thin = noise;
  dark.filter = "lowpass", dark.cutoff = 400.0f;
  thin.filter = "highpass", thin.cutoff = 6000.0f;
  const float plain = Brightness(Synthesize(ClipOf(noise)));
  EXPECT_NEAR(plain, 2.0f, 0.1f);
  // With the fast changes removed, neighbouring samples are nearly equal and the ratio falls
  // towards 0.
  EXPECT_LT(Brightness(Synthesize(ClipOf(dark))), 0.1f);
  // With the slow part removed, neighbours tend to have opposite signs, which lifts the ratio
  // above the 2 of unfiltered noise.
  EXPECT_GT(Brightness(Synthesize(ClipOf(thin))), 2.5f);
}

TEST(Synth, PanAndDelayPlaceTheLayer) {
  const SampleBuffer left = Synthesize(ClipOf({.length = 0.1f, .pan = -1.0f, .delay = 0.05f}));
  float right = 0.0f, early = 0.0f;
  for (size_t i = 0; i < left.size(); i += 2) {
    right = std::max(right, std::fabs(left[i + 1]));
    // Halving i turns a sample index into a frame number, the unit the delay is measured in here.
    if (i / 2 < static_cast<size_t>(0.05f * AudioClip::kSampleRate)) early = std::max(early, std::fabs(left[i]));
  }
  EXPECT_GT(Peak(left), 0.5f);
  // Exact zero: a hard pan must leave nothing at all in the other channel, not merely very little.
  EXPECT_EQ(right, 0.0f);
  EXPECT_EQ(early, 0.0f);
}

TEST(Synth, NotesPlayOneAStepAndALoopFoldsItsTailToTheStart) {
  std::string error;
  // The double space must not produce an extra note, and the dot is a rest, which comes back as 0
  // Hz and still takes up a step.
  const auto notes = ParseNotes("A4  C4 . F#3 Bb5", error);
  ASSERT_TRUE(notes) << error;
  ASSERT_EQ(notes->size(), 5u);
  EXPECT_FLOAT_EQ((*notes)[0], 440.0f);
  // Pitches are counted in semitones from A4: C4 is 9 below, 440 * 2^(-9/12) = 261.63, F#3 is 15
  // below and Bb5 is 13 above.
  EXPECT_NEAR((*notes)[1], 261.63f, 0.01f);
  EXPECT_EQ((*notes)[2], 0.0f);
  EXPECT_NEAR((*notes)[3], 185.0f, 0.01f);
  EXPECT_NEAR((*notes)[4], 932.33f, 0.01f);
  // In order: an unknown letter, an octave out of range, no octave, a lower-case letter, a sharp
  // without an octave, and trailing text. The check after the loop relies on C4x being the last.
  for (const char* bad : {"H4", "C9", "C", "c4", "C#", "C4x"}) EXPECT_FALSE(ParseNotes(bad, error)) << bad;
  EXPECT_NE(error.find("C4x"), std::string::npos);

  // The fourth step starts at 3 * 0.25 = 0.75 s and its note lasts 0.3 s, so the line ends at 1.05
  // s. At volume 0.4 two overlapping notes stay below full scale, so the folded sum is not scaled
  // down.
  SynthLayer line{.sustain = 1.0f, .length = 0.3f, .volume = 0.4f, .notes = "A4 . . A5", .step = 0.25f};
  AudioClip clip = ClipOf(line);
  EXPECT_FLOAT_EQ(clip.length(), 1.05f);
  const SampleBuffer once = Synthesize(clip);
  // As a one-second loop, the last note's last 0.05 s ring at the start, over the first note.
  clip.loopLength = 1.0f;
  const SampleBuffer loop = Synthesize(clip);
  constexpr size_t kSecond = AudioClip::kSampleRate;
  ASSERT_EQ(loop.size(), kSecond * 2);
  // The extra 0.05 s is a twentieth of a second of frames, and with two samples a frame that makes
  // kSecond / 10.
  ASSERT_EQ(once.size(), kSecond * 2 + kSecond / 10);
  for (size_t i = 0; i < kSecond * 2; ++i) {
    // Only the first kSecond / 10 samples receive a tail; past them the loop must equal the single
    // pass.
    const float tail = i < once.size() - kSecond * 2 ? once[i + kSecond * 2] : 0.0f;
    ASSERT_NEAR(loop[i], once[i] + tail, 1e-6f) << i;
  }
  // The tail has to be audible, or the comparison above would also pass for a loop that simply cut
  // it off.
  EXPECT_GT(Peak(SampleBuffer(once.begin() + kSecond * 2, once.end())), 0.01f);
  // These are sample indexes, two to a frame, so they span 0.31 s to 0.74 s: the rests between the
  // end of the first note at 0.30 s and the A5 at 0.75 s.
  EXPECT_EQ(Peak(SampleBuffer(loop.begin() + kSecond * 62 / 100, loop.begin() + kSecond * 148 / 100)), 0.0f);
}

TEST(Synth, TheSceneFileDescribesSoundsAndTheLoaderNamesWhatIsWrong) {
  testing_support::EngineWorld world;
  ASSERT_TRUE(world.Load(R"({"assets": {"sounds": {"Hit": {"volume": 0.5, "maxVoices": 2, "layers": [
      {"wave": "saw", "frequency": 200, "sweep": -7, "filter": "bandpass", "notes": "C3 G3"}]}}}})"))
      << world.lastError;
  const auto* hit = world.scene().FindAsset<AudioClip>("Hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->layers.at(0).wave, "saw");
  EXPECT_EQ(hit->maxVoices, 2);
  // The scene gives neither step nor length, so this also fixes their defaults: one step plus one
  // note length makes 0.45 s.
  EXPECT_FLOAT_EQ(hit->length(), 0.45f);

  const struct {
    const char* sound;
    const char* message;
  } cases[] = {
      {R"({"layers": []})", "at least one layer"},
      {R"({"layers": [{"wave": "sin"}]})", "layers[0]: wave is"},
      {R"({"layers": [{}, {"filter": "notch"}]})", "layers[1]: filter is"},
      {R"({"layers": [{"frequency": 5}]})", "frequency"},
      {R"({"layers": [{"length": 0}]})", "length"},
      {R"({"layers": [{"length": 0.1, "release": 0.2}]})", "release"},
      {R"({"layers": [{"resonance": 1}]})", "resonance"},
      {R"({"layers": [{"notes": "C4 X4"}]})", "\"X4\" is not a note"},
      {R"({"layers": [{"notes": "C4 C4 C4", "step": 20}]})", "more than 30 seconds"},
      {R"({"layers": [{}], "volume": 2})", "volume"},
      {R"({"layers": [{}], "maxVoices": 0})", "maxVoices"},
  };
  // One world takes all the scenes in turn, so a refused load must leave it able to try the next.
  // Each message has to name both the problem and the sound it is in.
  for (const auto& c : cases) {
    const std::string scene = std::string(R"({"assets": {"sounds": {"Bad": )") + c.sound + "}}}";
    EXPECT_FALSE(world.Load(scene)) << c.sound;
    EXPECT_NE(world.lastError.find(c.message), std::string::npos) << c.sound << ": " << world.lastError;
    EXPECT_NE(world.lastError.find("Bad"), std::string::npos) << world.lastError;
  }
}

}  // namespace

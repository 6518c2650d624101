/*
 * Renders a clip by adding its layers, note by note, into one stereo buffer. Synthesize sizes the
 * buffer from the clip's length, turns each layer's notes into frequencies and hands each sounding
 * one to AddNote, which runs oscillator, noise mix, filter and envelope in that order for every
 * frame. One noise generator per layer is passed down through its notes, so the order of the draws
 * is part of the result. Volume is applied last, once the peak of the sum is known.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace platform {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

enum class Shape { kSine, kTriangle, kSquare, kSaw, kNoise };

Shape ShapeOf(const std::string& wave) {
  if (wave == "triangle") return Shape::kTriangle;
  if (wave == "square") return Shape::kSquare;
  if (wave == "saw") return Shape::kSaw;
  if (wave == "noise") return Shape::kNoise;
  return Shape::kSine;
}

// Smooths the steps of square and saw waves so that high notes do not fold back as hiss.
float PolyBlep(float t, float dt) {
  // dt is the phase step of one frame, so only the frames next to the wrap are corrected. The
  // correction runs from 0 up to 1 just before the wrap, and from -1 back to 0 after it.
  // Subtracted from a saw, it makes both sides of the jump meet at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float Oscillator(Shape shape, float phase, float dt, float duty, Random& noise) {
  switch (shape) {
    case Shape::kSine:
      return std::sin(kTwoPi * phase);
    case Shape::kTriangle:
      // Starts at 1, reaches -1 at phase 0.5 and climbs back to 1.
      return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Shape::kSquare: {
      // The phase counted from the falling edge: with duty 0.5, phase 0.5 gives 0 and phase 0.75
      // gives 0.25. The rise at 0 and the fall at duty each need their own smoothing, with
      // opposite signs.
      const float fall = std::fmod(phase + 1.0f - duty, 1.0f);
      return (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(fall, dt);
    }
    case Shape::kSaw:
      return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    case Shape::kNoise:
      return noise.Range(-1.0f, 1.0f);
  }
  return 0.0f;
}

// Level of a note t seconds after its start. With the default layer, t = 0.03 is halfway through
// the decay: 1 - 0.3 * 0.5 = 0.85. At t = 0.15 half the release is left, so the sustain of 0.7 is
// scaled by 0.25 to 0.175. An attack or decay of 0 never reaches its division, because the
// comparison before it fails.
float Envelope(const SynthLayer& l, float t) {
  if (t < l.attack) return t / l.attack;
  const float sinceAttack = t - l.attack;
  float level = sinceAttack < l.decay ? 1.0f - (1.0f - l.sustain) * sinceAttack / l.decay : l.sustain;
  const float releaseStart = l.length - l.release;
  if (t > releaseStart && l.release > 0.0f) {
    const float left = std::max(0.0f, (l.length - t) / l.release);
    level *= left * left;
  }
  return level;
}

// A state-variable filter in its trapezoidal form: stable at any cutoff and sweep.
class Filter {
 public:
  enum class Mode { kNone, kLowpass, kHighpass, kBandpass };
  static Mode ModeOf(const std::string& name) {
    if (name == "lowpass") return Mode::kLowpass;
    if (name == "highpass") return Mode::kHighpass;
    if (name == "bandpass") return Mode::kBandpass;
    return Mode::kNone;
  }

  // k_ is the damping: 2 at resonance 0, 1.6 at 0.2, 0.1 at 0.95. The less damping, the longer the
  // filter rings.
  Filter(Mode mode, float resonance) : mode_(mode), k_(2.0f - 2.0f * resonance) {}

  // Must run before the first Process, since the coefficients start at 0. It leaves the filter's
  // state alone, so a sweep goes on without a jump. The upper clamp, 21600 Hz, keeps tan away from
  // half the sample rate, where it grows without bound.
  void SetCutoff(float cutoff) {
    const float g = std::tan(kPi * std::clamp(cutoff, 20.0f, 0.45f * kRate) / kRate);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  float Process(float in) {
    if (mode_ == Mode::kNone) return in;
    const float v3 = in - ic2_;
    const float band = a1_ * ic1_ + a2_ * v3;
    const float low = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The two integrator states carry the signal from one frame to the next, so they are updated
    // for every mode, before the output is chosen.
    ic1_ = 2.0f * band - ic1_;
    ic2_ = 2.0f * low - ic2_;
    if (mode_ == Mode::kLowpass) return low;
    if (mode_ == Mode::kHighpass) return in - k_ * band - low;
    // Scaled so that the band's middle passes at full level.
    return band * k_;
  }

 private:
  Mode mode_;
  float k_;
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

int NoteFrames(const SynthLayer& l) { return static_cast<int>(std::lround(l.length * kRate)); }

// Adds one note of the layer, starting at frame start, into the stereo buffer; a loop folds
// what runs past its end back to the start.
void AddNote(const SynthLayer& l, float frequency, int start, bool fold, Random& noise, SampleBuffer& out) {
  const int total = static_cast<int>(out.size() / 2);
  const Shape shape = ShapeOf(l.wave);
  Filter filter(Filter::ModeOf(l.filter), l.resonance);
  // Panning only turns down the far side: pan 0.5 gives left 0.5 and right 1, and the centre
  // leaves both at full level.
  const float left = l.volume * std::min(1.0f, 1.0f - l.pan);
  const float right = l.volume * std::min(1.0f, 1.0f + l.pan);
  const int frames = NoteFrames(l);
  // Pitch and cutoff slide by a constant ratio per frame; the filter takes a new cutoff every
  // few frames, which the ear cannot tell from every frame.
  constexpr int kCutoffEvery = 16;
  // Over all frames the steps multiply up to the whole slide: a sweep of -12 ends at half the
  // frequency.
  const float pitchStep = std::exp2(l.sweep / 12.0f / static_cast<float>(frames));
  const float cutoffEnd = l.cutoffEnd > 0.0f ? l.cutoffEnd : l.cutoff;
  // Both cutoffs must be above 0 for the ratio to make sense. The exponent spreads it over the
  // updates: 9600 frames make 600 of them.
  const float cutoffStep = std::pow(cutoffEnd / l.cutoff, static_cast<float>(kCutoffEvery) / static_cast<float>(frames));
  float hz = frequency;
  float cutoff = l.cutoff;
  filter.SetCutoff(cutoff);
  float phase = 0.0f;
  for (int i = 0; i < frames; ++i) {
    int at = start + i;
    if (at >= total) {
      if (!fold) break;
      // In a loop of 96000 frames, frame 96100 is added at frame 100.
      at %= total;
    }
    if (i % kCutoffEvery == 0 && cutoffStep != 1.0f) {
      cutoff *= cutoffStep;
      filter.SetCutoff(cutoff);
    }
    // With dt at most 0.5, the single subtraction below is enough to keep the phase under 1.
    const float dt = std::min(0.5f, hz / kRate);
    float s = Oscillator(shape, phase, dt, l.duty, noise);
    if (l.noise > 0.0f) s = s * (1.0f - l.noise) + noise.Range(-1.0f, 1.0f) * l.noise;
    s = filter.Process(s) * Envelope(l, static_cast<float>(i) / kRate);
    out[static_cast<size_t>(at) * 2] += s * left;
    out[static_cast<size_t>(at) * 2 + 1] += s * right;
    phase += dt;
    if (phase >= 1.0f) phase -= 1.0f;
    hz *= pitchStep;
  }
}

}  // namespace

std::optional<std::vector<float>> ParseNotes(std::string_view notes, std::string& error) {
  // Semitones above C, indexed from A, because octave numbers change at C.
  static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<float> out;
  size_t i = 0;
  while (i < notes.size()) {
    if (notes[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(notes.find(' ', i), notes.size());
    const std::string_view token = notes.substr(i, end - i);
    i = end;
    if (token == ".") {
      out.push_back(0.0f);
      continue;
    }
    size_t p = 1;
    const bool letter = token[0] >= 'A' && token[0] <= 'G';
    int semitone = letter ? kSemitones[token[0] - 'A'] : 0;
    if (p < token.size() && (token[p] == '#' || token[p] == 'b')) semitone += token[p++] == '#' ? 1 : -1;
    // The octave must be one digit and the last character, so "C10" and "C4x" are refused.
    const bool octave = p + 1 == token.size() && token[p] >= '0' && token[p] <= '8';
    if (!letter || !octave) {
      error = "\"" + std::string(token) + "\" is not a note (C4, F#3, Bb5) or a rest (.)";
      return std::nullopt;
    }
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference. Each 12 steps double the
    // frequency.
    const int midi = 12 * (token[p] - '0' + 1) + semitone;
    out.push_back(440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f));
  }
  return out;
}

float LayerLength(const SynthLayer& layer) {
  std::string error;
  const auto notes = ParseNotes(layer.notes, error);
  // Rests count as steps, and empty or unreadable notes count as one. Four steps of 0.25 s with a
  // length of 0.2 s last 0.75 + 0.2 = 0.95 s after the delay.
  const size_t steps = notes && !notes->empty() ? notes->size() : 1;
  return layer.delay + static_cast<float>(steps - 1) * layer.step + layer.length;
}

SampleBuffer Synthesize(const AudioClip& clip) {
  const bool fold = clip.loopLength > 0.0f;
  const int total = static_cast<int>(std::lround(clip.length() * kRate));
  // At least one frame, so that AddNote never folds by a modulo of 0.
  SampleBuffer out(static_cast<size_t>(std::max(total, 1)) * 2, 0.0f);
  uint64_t seed = 0x5eedu;
  for (const SynthLayer& layer : clip.layers) {
    // A seed per layer keeps one layer's noise independent of how many numbers the layers before
    // it drew.
    Random noise(seed++);
    std::string error;
    std::vector<float> notes = ParseNotes(layer.notes, error).value_or(std::vector<float>{});
    // Only empty notes fall back to frequency; notes that do not parse leave the layer silent.
    if (layer.notes.empty()) notes = {layer.frequency};
    for (size_t n = 0; n < notes.size(); ++n) {
      if (notes[n] <= 0.0f) continue;
      const float start = layer.delay + static_cast<float>(n) * layer.step;
      AddNote(layer, notes[n], static_cast<int>(std::lround(start * kRate)), fold, noise, out);
    }
  }
  // Layers that add up past full scale are brought back under it.
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  // A peak of 2 at volume 0.5 gives a gain of 0.25. A peak below 1 is not raised.
  const float gain = clip.volume / std::max(1.0f, peak);
  for (float& s : out) s *= gain;
  return out;
}

}  // namespace platform

/*
 * Checks a synthesized sound's settings, works out how long it lasts and builds a text key from
 * the values that describe it. Validate reports the first setting out of range; length and Key
 * read the same layers and loopLength.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/Synth.h"

namespace platform {

namespace {

bool OneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&value](const char* n) { return value == n; });
}

// Both ends are included. A NaN fails both comparisons and is refused.
bool Within(float v, float low, float high) { return v >= low && v <= high; }

std::string CheckLayer(const SynthLayer& l) {
  if (!OneOf(l.wave, {"sine", "triangle", "square", "saw", "noise"}))
    return "wave is sine, triangle, square, saw or noise";
  if (!OneOf(l.filter, {"none", "lowpass", "highpass", "bandpass"}))
    return "filter is none, lowpass, highpass or bandpass";
  if (!Within(l.frequency, 20.0f, 20000.0f)) return "frequency is from 20 to 20000 hertz";
  if (!Within(l.sweep, -48.0f, 48.0f)) return "sweep is from -48 to 48 semitones";
  if (!Within(l.duty, 0.05f, 0.95f)) return "duty is from 0.05 to 0.95";
  if (!Within(l.noise, 0.0f, 1.0f)) return "noise is from 0 to 1";
  if (!Within(l.length, 0.001f, AudioClip::kMaxSeconds)) return "length is more than 0 and at most 30 seconds";
  // Uses the length that the line above has just checked. Each time is held to it separately, not
  // their sum.
  if (!Within(l.attack, 0.0f, l.length) || !Within(l.decay, 0.0f, l.length) || !Within(l.release, 0.0f, l.length))
    return "attack, decay and release are each from 0 to the length";
  if (!Within(l.sustain, 0.0f, 1.0f)) return "sustain is from 0 to 1";
  if (!Within(l.cutoff, 20.0f, 20000.0f)) return "cutoff is from 20 to 20000 hertz";
  // 0 is accepted as a value of its own, outside the range for the others.
  if (l.cutoffEnd != 0.0f && !Within(l.cutoffEnd, 20.0f, 20000.0f)) return "cutoffEnd is 0 or from 20 to 20000 hertz";
  if (!Within(l.resonance, 0.0f, 0.95f)) return "resonance is from 0 to 0.95";
  if (!Within(l.volume, 0.0f, 1.0f)) return "volume is from 0 to 1";
  if (!Within(l.pan, -1.0f, 1.0f)) return "pan is from -1 to 1";
  if (!Within(l.delay, 0.0f, AudioClip::kMaxSeconds)) return "delay is from 0 to 30 seconds";
  if (!Within(l.step, 0.01f, AudioClip::kMaxSeconds)) return "step is from 0.01 to 30 seconds";
  std::string error;
  // The notes are parsed here just to find errors; the result is not kept.
  if (!ParseNotes(l.notes, error)) return "notes: " + error;
  return {};
}

}  // namespace

std::string AudioClip::Validate(const Registry&) const {
  if (layers.empty()) return "layers: a sound has at least one layer";
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string error = CheckLayer(layers[i]);
    if (!error.empty()) return "layers[" + std::to_string(i) + "]: " + error;
  }
  if (!Within(volume, 0.0f, 1.0f)) return "volume is from 0 to 1";
  if (!Within(loopLength, 0.0f, kMaxSeconds)) return "loopLength is from 0 to 30 seconds";
  if (maxVoices < 1 || maxVoices > 16) return "maxVoices is from 1 to 16";
  if (!Within(cooldown, 0.0f, 10.0f)) return "cooldown is from 0 to 10 seconds";
  // A loopLength above 0 has passed its own check by now and is what length() returns, so this can
  // fail only when the layers set the length.
  if (length() > kMaxSeconds) return "the layers last more than 30 seconds";
  return {};
}

// A set loopLength overrides the layers. Otherwise the longest layer counts, not the sum: layers
// of 0.4 s and 1.1 s give 1.1.
float AudioClip::length() const {
  if (loopLength > 0.0f) return loopLength;
  float longest = 0.0f;
  for (const SynthLayer& l : layers) longest = std::max(longest, LayerLength(l));
  return longest;
}

// Built from the values and not the clip's name, so clips with equal settings get equal keys.
// maxVoices and cooldown are left out: clips that differ only in those share a key. A new field
// that alters the sound has to be added here, or two different sounds would get the same key.
std::string AudioClip::Key() const {
  std::string key;
  char number[32];
  const auto add = [&](float v) {
    // Hexadecimal output is exact, so floats that decimal rounding would make look alike still
    // give different keys.
    std::snprintf(number, sizeof number, "%a,", static_cast<double>(v));
    key += number;
  };
  add(volume);
  add(loopLength);
  for (const SynthLayer& l : layers) {
    key += l.wave + "," + l.filter + "," + l.notes + ",";
    for (float v : {l.frequency, l.sweep, l.duty, l.noise, l.attack, l.decay, l.sustain, l.release, l.length,
                    l.cutoff, l.cutoffEnd, l.resonance, l.volume, l.pan, l.delay, l.step})
      add(v);
    // Marks the end of a layer, as the commas mark the end of a value, so neighbouring entries
    // cannot run together.
    key += ";";
  }
  return key;
}

}  // namespace platform

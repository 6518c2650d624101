// One layer of a synthesized sound: a wave (or noise) shaped by an envelope, swept in pitch and
// coloured by a filter. A layer plays one note, or a line of notes one step apart.
//
//   {"wave": "square", "frequency": 660, "sweep": -12, "length": 0.15, "filter": "lowpass", "cutoff": 3000}
#pragma once

#include <string>

#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace platform {

struct SynthLayer {
  std::string wave = "sine";    // sine, triangle, square, saw or noise
  float frequency = 440.0f;     // hertz of the note when there are no notes
  float sweep = 0.0f;           // semitones the pitch slides over each note (-12: an octave down)
  float duty = 0.5f;            // share of a square wave's period spent high
  float noise = 0.0f;           // 0..1 of white noise mixed into the wave
  float attack = 0.005f;        // seconds to full level
  float decay = 0.05f;          // seconds from full level down to sustain
  float sustain = 0.7f;         // level held after the decay, 0..1
  float release = 0.1f;         // seconds of fade at the end of each note
  float length = 0.2f;          // seconds of each note, release included
  std::string filter = "none";  // none, lowpass, highpass or bandpass
  float cutoff = 4000.0f;       // hertz at the start of each note
  float cutoffEnd = 0.0f;       // hertz at its end; 0 keeps the cutoff
  float resonance = 0.2f;       // 0..0.95, how much the filter rings at its cutoff
  float volume = 1.0f;          // 0..1
  float pan = 0.0f;             // -1 left .. 1 right
  float delay = 0.0f;           // seconds before the layer starts
  std::string notes{};          // "C4 E4 . G4": one note (or "." for a rest) per step; empty plays frequency once
  float step = 0.25f;           // seconds from one note to the next

  static void Describe(RecordBuilder<SynthLayer>& r) {
    r.Field("wave", &SynthLayer::wave)
        .Field("frequency", &SynthLayer::frequency)
        .Field("sweep", &SynthLayer::sweep)
        .Field("duty", &SynthLayer::duty)
        .Field("noise", &SynthLayer::noise)
        .Field("attack", &SynthLayer::attack)
        .Field("decay", &SynthLayer::decay)
        .Field("sustain", &SynthLayer::sustain)
        .Field("release", &SynthLayer::release)
        .Field("length", &SynthLayer::length)
        .Field("filter", &SynthLayer::filter)
        .Field("cutoff", &SynthLayer::cutoff)
        .Field("cutoffEnd", &SynthLayer::cutoffEnd)
        .Field("resonance", &SynthLayer::resonance)
        .Field("volume", &SynthLayer::volume)
        .Field("pan", &SynthLayer::pan)
        .Field("delay", &SynthLayer::delay)
        .Field("notes", &SynthLayer::notes)
        .Field("step", &SynthLayer::step);
  }
};

}  // namespace platform

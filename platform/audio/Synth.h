// The synthesizer: turns a clip's layers into samples. Pure and deterministic: the same clip
// gives the same samples on every run and machine (its noise has its own fixed seed, apart from
// the game's random numbers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

SampleBuffer Synthesize(const AudioClip& clip);

// The frequencies of a line of notes ("C4 F#4 . Bb3"), 0 for a rest; nothing, with the bad
// token in error, when a token is neither.
std::optional<std::vector<float>> ParseNotes(std::string_view notes, std::string& error);

// Seconds from a layer's start until its last note has faded.
float LayerLength(const SynthLayer& layer);

}  // namespace platform

// What the runner does with a recording beyond playing its input lines: it refuses options that
// would make the replay play otherwise, says when the build or the scene is not the recorded one,
// starts from the stored values the recording started from, and compares the end.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/RecordingFormat.h"

namespace platform {
class PrefStore;
}

namespace app {

class InputScript;

// The exit code when a replay's end is not the recorded one.
inline constexpr int kReplayDiffers = 3;

// Nothing when the options suit the script (a recording or not); else the exit code, after
// saying why on err.
std::optional<int> CheckReplayOptions(const Options& options, const InputScript& script, std::ostream& err);

// The header a recording of this run starts with (the store as it is before the scene loads).
RecordingHeader HeaderOfThisRun(const Options& options, uint64_t seed, const std::string& scenePath, int width, int height,
                                const platform::PrefStore& prefs);

// Says on err what differs between the recording and this run: build, scene name or contents.
// True when anything does.
bool NoteDifferences(const RecordingHeader& recorded, const RecordingHeader& now, const std::string& label, std::ostream& err);

// A store in memory holding what the recording started from; a replay never writes a file.
std::unique_ptr<platform::PrefStore> RecordedStore(const RecordingHeader& header);

// Compares the state a replay ended in with the recording's end and says which it is; the exit
// code (0 or kReplayDiffers).
int CompareEnd(const RecordingEnd& recorded, int64_t framesPlayed, uint64_t hash, bool differences, const std::string& label,
               std::ostream& err);

}  // namespace app

/*
 * Puts checks around a replay, before and after the game loop. CheckReplayOptions first turns away
 * options that contradict the recording's header. HeaderOfThisRun then describes the present run
 * in the same form as the recorded header, so that NoteDifferences can hold one against the other;
 * a difference there is told but does not stop the run. RecordedStore comes before that, because
 * the new header copies the store's values. CompareEnd has the last word, once the frame count and
 * the state hash are known.
 */
#include "app/Replay.h"

#include <filesystem>
#include <ostream>

#include "app/InputScript.h"
#include "app/StateHash.h"
#include "platform/core/ReadFile.h"
#include "platform/prefs/PrefStore.h"

namespace app {

// Code 1 means the script cannot serve --check, code 2 that an option conflicts with the
// recording. With a recorded seed of 3, --seed 3 passes and --seed 4 returns 2.
std::optional<int> CheckReplayOptions(const Options& options, const InputScript& script, std::ostream& err) {
  const std::optional<RecordingHeader>& header = script.header();
  if (!header) {
    if (!options.check) return std::nullopt;
    err << "archer-arena: " << options.input << " is not a recording (it has no recording header); --check compares a recording's end\n";
    return 1;
  }
  // Each of these would play another game than the recorded one.
  const char* refused = nullptr;
  if (!options.autoplay.empty()) {
    refused = "--autoplay (the recorded input already holds what the bot did)";
  } else if (options.seed && *options.seed != header->seed) {
    refused = "another --seed (it plays with the recorded one)";
  } else if (!options.prefs.empty()) {
    refused = "--prefs (it starts from the stored values it recorded and never writes a store)";
  }
  if (refused) {
    err << "archer-arena: " << options.input << " is a recording: leave out " << refused << "\n";
    return 2;
  }
  if (options.check && !script.end()) {
    err << "archer-arena: " << options.input
        << " has no end line (the recorded run did not finish): there is no recorded end to compare with; it replays without --check\n";
    return 1;
  }
  // The recorded hash belongs to one frame count. For a recording of 3600 frames, --check --frames
  // 600 is turned away here; without --check it plays 600 frames and CompareEnd reports that it
  // stopped early.
  if (options.check && options.frames && *options.frames != script.end()->frames) {
    err << "archer-arena: --check plays the recording's own " << script.end()->frames << " frames: leave out --frames\n";
    return 2;
  }
  return std::nullopt;
}

RecordingHeader HeaderOfThisRun(const Options& options, uint64_t seed, const std::string& scenePath, int width, int height,
                                const platform::PrefStore& prefs) {
  RecordingHeader header;
  header.build = BuildName();
  header.scene = std::filesystem::path(scenePath).filename().string();
  std::string text, problem;
  // A scene that cannot be read does not end the run here; the word stands where 16 hex digits
  // would, so it never equals a real hash.
  header.sceneHash = platform::ReadInputFile(scenePath, text, problem) ? HashBytes(text) : "unreadable";
  header.seed = seed;
  header.screen = ScreenSize{width, height};
  header.prefs = prefs.All();
  header.autoplay = options.autoplay;
  return header;
}

bool NoteDifferences(const RecordingHeader& recorded, const RecordingHeader& now, const std::string& label, std::ostream& err) {
  bool differs = false;
  if (recorded.build != now.build) {
    err << "archer-arena: " << label << " was recorded by " << recorded.build << "; this is " << now.build
        << ": the replay may play otherwise\n";
    differs = true;
  }
  if (recorded.scene != now.scene || recorded.sceneHash != now.sceneHash) {
    err << "archer-arena: " << label << " was recorded on the scene " << recorded.scene << " (contents " << recorded.sceneHash
        << "); this run plays " << now.scene << " (contents " << now.sceneHash << "): the replay may play otherwise\n";
    differs = true;
  }
  return differs;
}

std::unique_ptr<platform::PrefStore> RecordedStore(const RecordingHeader& header) {
  auto store = std::make_unique<platform::MemoryPrefStore>();
  for (const auto& [key, value] : header.prefs) store->WriteInt(key, value);
  return store;
}

int CompareEnd(const RecordingEnd& recorded, int64_t framesPlayed, uint64_t hash, bool differences, const std::string& label,
               std::ostream& err) {
  // Hashes taken after different frame counts say nothing about each other, so a run stopped early
  // counts as no mismatch and returns 0.
  if (framesPlayed != recorded.frames) {
    err << "archer-arena: the replay of " << label << " stopped after " << framesPlayed << " of its " << recorded.frames
        << " frames; its end was not compared\n";
    return 0;
  }
  if (hash == recorded.hash) {
    err << "archer-arena: the replay of " << label << " matches the recording (" << framesPlayed << " frames, state "
        << HashText(hash) << ")\n";
    return 0;
  }
  err << "archer-arena: the replay of " << label << " ended in another state than the recording (" << framesPlayed
      << " frames; recorded state " << HashText(recorded.hash) << ", replayed " << HashText(hash) << ")"
      << (differences ? ", see the differences above" : "") << "\n";
  return kReplayDiffers;
}

}  // namespace app

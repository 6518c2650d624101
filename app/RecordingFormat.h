// What a recording adds to an input script: a header on its first line naming the build, the
// scene, the seed, the screen and the stored values the run started from, and an end line with
// the frames played and a hash of the state they left (app/StateHash.h).
//
//   {"recording": 1, "build": "archer-arena 0.1.0 1a2b3c4d5e6f Release", "scene": "arena.json",
//    "sceneHash": "9f0c...", "seed": 3, "screen": [540, 960], "prefs": {"Coins": 50}, "autoplay": "aim"}
//   ... the input lines ...
//   {"end": {"frames": 3600, "hash": "5b1e0d3c2a190817"}}
//
// "autoplay" is there when the bot played, so that the kept replays can be recorded again.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace app {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct RecordingHeader {
  static constexpr int kVersion = 1;
  std::string build;
  std::string scene;      // the scene file's name
  std::string sceneHash;  // of the scene file's bytes
  uint64_t seed = 0;
  ScreenSize screen;
  std::map<std::string, int32_t> prefs;
  std::string autoplay;   // empty: a person played
};

struct RecordingEnd {
  int64_t frames = 0;
  uint64_t hash = 0;
};

// Reads [WIDTH, HEIGHT], each from 1 to InputScript::kMaxScreenSide.
bool ReadScreen(const nlohmann::json& size, ScreenSize& screen);
// Reads a header line; false with what is wrong in problem.
bool ReadRecordingHeader(const nlohmann::json& j, RecordingHeader& header, std::string& problem);
bool ReadRecordingEnd(const nlohmann::json& j, RecordingEnd& end, std::string& problem);
// One line each, without the line break.
std::string WriteRecordingHeader(const RecordingHeader& header);
std::string WriteRecordingEnd(const RecordingEnd& end);

// The name the header gives this build: version, source revision and build type.
std::string BuildName();
// 16 hex digits of a hash of the bytes (FNV-1a).
std::string HashBytes(const std::string& bytes);

}  // namespace app

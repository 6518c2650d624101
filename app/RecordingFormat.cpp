/*
 * Converts a recording's header and end line between JSON and structs, and refuses values outside
 * their range. The readers take a JSON object that InputScript has already parsed and report
 * through a bool and a problem text; the writers return one line without its break. What a writer
 * puts out must pass the matching reader, so a change to keys or types has to be made on both
 * sides.
 */
#include "app/RecordingFormat.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "app/BuildId.h"
#include "app/InputScript.h"
#include "app/StateHash.h"

namespace app {

using nlohmann::json;

namespace {

bool ReadHex(const json& j, uint64_t& value) {
  if (!j.is_string()) return false;
  const std::string text = j.get<std::string>();
  // Sixteen hex digits are exactly 64 bits, so stoull can neither overflow nor meet a bad
  // character. Upper case and shorter forms are refused.
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  value = std::stoull(text, nullptr, 16);
  return true;
}

}  // namespace

bool ReadScreen(const json& size, ScreenSize& screen) {
  const auto side = [](const json& v) {
    // The parser marks whole numbers of 0 or more as unsigned, so -540 and 540.0 both fail here.
    // The upper bound also makes the casts to int below fit.
    return v.is_number_unsigned() && v.get<uint64_t>() >= 1 && v.get<uint64_t>() <= InputScript::kMaxScreenSide;
  };
  if (!size.is_array() || size.size() != 2 || !side(size[0]) || !side(size[1])) return false;
  screen = ScreenSize{static_cast<int>(size[0].get<uint64_t>()), static_cast<int>(size[1].get<uint64_t>())};
  return true;
}

bool ReadRecordingHeader(const json& j, RecordingHeader& header, std::string& problem) {
  // Set first so that the plain returns below carry it; the version and prefs checks replace it
  // with a closer message.
  problem = "a recording's header is {\"recording\": 1, \"build\": \"...\", \"scene\": \"...\", \"sceneHash\": \"...\", "
            "\"seed\": N, \"screen\": [W, H], \"prefs\": {\"Key\": N, ...}} with an optional \"autoplay\"";
  // The caller must have found the "recording" key: on a const object, [] does not add a missing
  // one.
  if (!j["recording"].is_number_integer() || j["recording"].get<int64_t>() != RecordingHeader::kVersion) {
    problem = "this recording's format (\"recording\": " + j["recording"].dump() + ") is not the one this build reads (" +
              std::to_string(RecordingHeader::kVersion) + ")";
    return false;
  }
  for (const char* key : {"build", "scene", "sceneHash"}) {
    if (!j.contains(key) || !j[key].is_string()) return false;
  }
  if (!j.contains("seed") || !j["seed"].is_number_unsigned() || !j.contains("prefs") || !j["prefs"].is_object()) return false;
  ScreenSize screen;
  if (!j.contains("screen") || !ReadScreen(j["screen"], screen)) return false;
  if (j.contains("autoplay") && !j["autoplay"].is_string()) return false;
  header = RecordingHeader{};
  for (const auto& [key, value] : j["prefs"].items()) {
    // Large unsigned values need their own comparison: 18446744073709551615 read as signed is -1
    // and would pass as a 32-bit number.
    if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                    : value.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
      problem = "the stored value \"" + key + "\" of the header is not a 32-bit whole number";
      return false;
    }
    header.prefs[key] = static_cast<int32_t>(value.get<int64_t>());
  }
  header.build = j["build"].get<std::string>();
  header.scene = j["scene"].get<std::string>();
  header.sceneHash = j["sceneHash"].get<std::string>();
  header.seed = j["seed"].get<uint64_t>();
  header.screen = screen;
  if (j.contains("autoplay")) header.autoplay = j["autoplay"].get<std::string>();
  return true;
}

bool ReadRecordingEnd(const json& j, RecordingEnd& end, std::string& problem) {
  const json& body = j["end"];
  const bool ok = j.size() == 1 && body.is_object() && body.size() == 2 && body.contains("frames") &&
                  body["frames"].is_number_integer() && body["frames"].get<int64_t>() >= 0 && body.contains("hash") &&
                  ReadHex(body["hash"], end.hash);
  if (!ok) {
    problem = "a recording's end is {\"end\": {\"frames\": N, \"hash\": \"16 hex digits\"}}";
    return false;
  }
  end.frames = body["frames"].get<int64_t>();
  return true;
}

std::string WriteRecordingHeader(const RecordingHeader& header) {
  // In this order, for a person reading the file.
  nlohmann::ordered_json j = {{"recording", RecordingHeader::kVersion},
            {"build", header.build},
            {"scene", header.scene},
            {"sceneHash", header.sceneHash},
            {"seed", header.seed},
            {"screen", {header.screen.width, header.screen.height}},
            {"prefs", header.prefs}};
  if (!header.autoplay.empty()) j["autoplay"] = header.autoplay;
  return j.dump();
}

std::string WriteRecordingEnd(const RecordingEnd& end) {
  // ReadHex takes exactly 16 lower-case digits, so HashText has to keep leading zeros.
  return json{{"end", {{"frames", end.frames}, {"hash", HashText(end.hash)}}}}.dump();
}

std::string BuildName() { return std::string("archer-arena ") + kBuildVersion + " " + kBuildRevision + " " + kBuildType; }

std::string HashBytes(const std::string& bytes) {
  uint64_t hash = 1469598103934665603ull;
  // The byte is unsigned so that values above 127 are not sign-extended, which would change the
  // hash where char is signed. The product wraps modulo 2^64; empty input gives the starting
  // value.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return HashText(hash);
}

}  // namespace app

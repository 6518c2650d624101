// Recording a game (headless or in the window) and replaying it: the same run, frame for frame,
// its end compared with the recorded one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;
using testing_support::Result;
using testing_support::kOffscreenWindow;
using testing_support::RunGame;

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& line : lines) out << line << "\n";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    prefs = (dir / "prefs.sqlite3").string();
    recording = (dir / "game.jsonl").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The bot plays headless for a while, recorded.
  void RecordBot(int frames) {
    const Result r = RunGame("--headless --autoplay aim --seed 9 --frames " + std::to_string(frames) + " --prefs " + prefs +
                             " --record " + recording);
    ASSERT_EQ(r.code, 0) << r.err;
  }
  Result Check(const std::string& path) { return RunGame("--input " + path + " --check"); }
  fs::path dir;
  std::string prefs;
  std::string recording;
};

TEST_F(Replay, AHeadlessRecordingStartsWithItsHeaderAndReplaysToTheSameEnd) {
  RecordBot(900);
  const std::vector<std::string> lines = ReadLines(recording);
  ASSERT_GE(lines.size(), 3u);
  const auto header = nlohmann::json::parse(lines.front());
  EXPECT_EQ(header["recording"], 1);
  EXPECT_EQ(header["seed"], 9);
  EXPECT_EQ(header["scene"], "arena.json");
  EXPECT_TRUE(Has(header["build"].get<std::string>(), "archer-arena"));
  EXPECT_EQ(header["autoplay"], "aim");
  // Headless and in the window a run plays on the same default screen, named in the header.
  EXPECT_EQ(header["screen"], nlohmann::json::array({540, 960}));
  EXPECT_EQ(nlohmann::json::parse(lines.back())["end"]["frames"], 900);
  const Result r = Check(recording);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "matches the recording")) << r.err;
  // A replay reads no store and writes none.
  const fs::file_time_type stored = fs::last_write_time(prefs);
  EXPECT_EQ(RunGame("--headless --input " + recording).code, 0);
  EXPECT_EQ(fs::last_write_time(prefs), stored);
}

TEST_F(Replay, AGameRecordedInTheWindowReplaysHeadless) {
  const Result r = RunGame("--autoplay aim --seed 4 --frames 300 --prefs " + prefs + " --record " + recording,
                           kOffscreenWindow);
  if (r.code == 1 && Has(r.err, "cannot open a window")) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  // The window's frame times are in the recording, one a frame.
  int frameTimes = 0;
  for (const std::string& line : ReadLines(recording)) frameTimes += Has(line, "\"dt\"");
  EXPECT_EQ(frameTimes, 300);
  EXPECT_EQ(nlohmann::json::parse(ReadLines(recording).front())["screen"], nlohmann::json::array({540, 960}));
  const Result check = Check(recording);
  EXPECT_EQ(check.code, 0) << check.err;
}

// Any change to what was recorded, or to its end, shows at the end: exit 3.
TEST_F(Replay, ATamperedRecordingEndsOtherwiseAndExitsThree) {
  RecordBot(900);
  const std::vector<std::string> lines = ReadLines(recording);
  struct Tamper {
    const char* name;
    std::function<void(std::vector<std::string>&)> change;
  } cases[] = {
      {"EndHash",
       [](std::vector<std::string>& l) {
         auto end = nlohmann::json::parse(l.back());
         std::string hash = end["end"]["hash"];
         hash[0] = hash[0] == '0' ? '1' : '0';
         end["end"]["hash"] = hash;
         l.back() = end.dump();
       }},
      // A shot in the middle of the fight that never happened.
      {"ATapLeftOut",
       [](std::vector<std::string>& l) {
         auto down = std::find_if(l.begin() + static_cast<long>(l.size() / 2), l.end(),
                                  [](const std::string& line) { return Has(line, "\"down\""); });
         ASSERT_NE(down, l.end());
         l.erase(down, down + 2);
       }},
      {"AnotherStartingPurse",
       [](std::vector<std::string>& l) {
         auto header = nlohmann::json::parse(l.front());
         header["prefs"]["Coins"] = 5000;
         header["prefs"]["TutorialEnd"] = 1;
         l.front() = header.dump();
       }},
  };
  for (const Tamper& t : cases) {
    std::vector<std::string> changed = lines;
    t.change(changed);
    const std::string path = (dir / (std::string(t.name) + ".jsonl")).string();
    WriteLines(path, changed);
    const Result r = Check(path);
    EXPECT_EQ(r.code, 3) << t.name << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, "ended in another state than the recording")) << t.name << ": " << r.err;
  }
}

TEST_F(Replay, ARecordingFromAnotherBuildOrSceneSaysSo) {
  RecordBot(300);
  std::vector<std::string> lines = ReadLines(recording);
  auto header = nlohmann::json::parse(lines.front());
  header["build"] = "archer-arena 0.0.1 0123456789ab Debug";
  header["sceneHash"] = "0000000000000000";
  lines.front() = header.dump();
  WriteLines(recording, lines);
  const Result r = Check(recording);
  // The game itself plays the same: the replay still matches, and says what differs.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "was recorded by archer-arena 0.0.1 0123456789ab Debug; this is archer-arena")) << r.err;
  EXPECT_TRUE(Has(r.err, "was recorded on the scene arena.json (contents 0000000000000000)")) << r.err;
}

// A run that dies leaves a file cut anywhere; what it holds still replays.
TEST_F(Replay, ARecordingCutOffByACrashStillReplays) {
  RecordBot(600);
  std::ifstream in(recording);
  std::stringstream text;
  text << in.rdbuf();
  const std::string whole = text.str();
  // Cut in the middle of a line near the end: no end line, an unfinished last line.
  const size_t cut = whole.rfind('\n', whole.size() - 200) + 10;
  std::ofstream(recording, std::ios::trunc) << whole.substr(0, cut);
  const Result played = RunGame("--headless --input " + recording);
  EXPECT_EQ(played.code, 0) << played.err;
  EXPECT_TRUE(Has(played.err, "the last line is cut off")) << played.err;
  const Result checked = Check(recording);
  EXPECT_EQ(checked.code, 1) << checked.err;
  EXPECT_TRUE(Has(checked.err, "has no end line")) << checked.err;
}

TEST_F(Replay, OptionsThatWouldPlayAnotherGameAreRefused) {
  RecordBot(60);
  for (const std::string& extra : std::vector<std::string>{"--autoplay aim", "--seed 10", "--prefs " + prefs, "--frames 30"}) {
    const Result r = RunGame("--input " + recording + " --check " + extra);
    EXPECT_EQ(r.code, 2) << extra << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, "leave out")) << r.err;
  }
  EXPECT_EQ(RunGame("--check").code, 2);
  // A plain input script has no recorded end to compare with.
  const std::string plain = (dir / "plain.jsonl").string();
  std::ofstream(plain) << "{\"frame\": 1, \"pointer\": \"down\", \"x\": 5, \"y\": 5}\n";
  const Result r = Check(plain);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.err, "is not a recording")) << r.err;
  EXPECT_EQ(RunGame("--headless --frames 5 --prefs " + prefs + " --record " + (dir / "no" / "such.jsonl").string()).code, 1);
}

// Recording a replay writes the same input again: the way the kept replays are recorded anew.
TEST_F(Replay, AReplayRecordedAgainIsTheSameGame) {
  RecordBot(600);
  const std::string again = (dir / "again.jsonl").string();
  const Result r = RunGame("--headless --input " + recording + " --record " + again);
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> first = ReadLines(recording), second = ReadLines(again);
  // The same input, end and state; the header loses only the bot's name.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(std::equal(first.begin() + 1, first.end(), second.begin() + 1));
}

}  // namespace

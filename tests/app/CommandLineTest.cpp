// The archer-arena program as a player or a script runs it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/prefs/SqlitePrefStore.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;
using testing_support::Result;
using testing_support::kOffscreenWindow;
using testing_support::RunGame;

namespace {

// Gives a test a folder of its own and runs the program as a separate process, judging it by its
// exit code, its output and the files it leaves. The process id keeps test programs running side
// by side apart; tests within one program share the path, so TearDown's removal is what stops one
// test's store from reaching the next. SetUp only names the store and does not create it, so a
// test can tell from the file's existence whether a run got as far as making it.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    prefs = (dir / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string prefs;
};

TEST_F(CommandLine, AHeadlessRunDumpsTheStoreAsJson) {
  const Result r = RunGame("--headless --frames 600 --seed 1 --prefs " + prefs + " --dump-prefs");
  ASSERT_EQ(r.code, 0) << r.err;
  // Parsing throws on anything but JSON, so this also holds standard output to the dump alone: a
  // log line printed there would fail the test.
  const auto dump = nlohmann::json::parse(r.out);
  EXPECT_TRUE(dump.is_object());
  EXPECT_TRUE(fs::exists(prefs));
}

TEST_F(CommandLine, BadFlagsExitTwoWithTheUsage) {
  // The flag under test comes last on the command line, so the bare --seed has no value to take.
  // 18446744073709551616 is 2^64, one more than 64 bits hold, and 2147483649 is 2^31 + 1, one past
  // the longest run.
  for (const char* args : {"--no-such-flag", "--frames minus", "--frames -3", "--seed",
                           // A seed never wraps, and a run is at most 2^31 frames.
                           "--seed -1", "--seed 18446744073709551616", "--seed 1000000000000000000000000000000",
                           "--seed 12x", "--frames 2147483649", "--frames 9223372036854775807"}) {
    const Result r = RunGame(std::string("--headless ") + args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunGame("--help").code, 0);
  EXPECT_NE(RunGame("--version").out.find("archer-arena"), std::string::npos);
}

TEST_F(CommandLine, TheLargestSeedAndFrameCountAreTaken) {
  // This seed is 2^64 - 1, one below the value refused above, so the two tests together pin the
  // limit exactly.
  EXPECT_EQ(RunGame("--headless --frames 2 --seed 18446744073709551615 --prefs " + prefs).code, 0);
  EXPECT_EQ(RunGame("--headless --frames 0 --prefs " + prefs).code, 0);
}

// Inputs that cannot be used stop the run at once with exit 1 and a message naming them; none is
// read without bound, and no store is renamed.
struct RefusedInput {
  const char* name;
  // Called just before the run rather than when the table is built, so a case can also set up what
  // it needs on disk, such as a folder in the store's place or a store already held open.
  std::function<std::string(const fs::path& dir, const std::string& prefs)> args;
  // All of these must appear in the error output, in any order.
  std::vector<std::string> mentions;
};

TEST_F(CommandLine, UnusableInputsExitOneWithTheReason) {
  // Declared before the table because the StoreInUse case captures it by reference; the store has
  // to stay open after that lambda returns, while the program runs.
  std::unique_ptr<platform::SqlitePrefStore> held;
  const RefusedInput cases[] = {
      {"SceneIsAFolder", [](const fs::path& d, const std::string& p) { return "--scene " + d.string() + " --prefs " + p; },
       {"is a directory"}},
      {"SceneIsADevice", [](const fs::path&, const std::string& p) { return "--scene /dev/zero --prefs " + p; },
       {"/dev/zero", "not a regular file"}},
      {"InputIsAFolder", [](const fs::path& d, const std::string& p) { return "--input " + d.string() + " --prefs " + p; },
       {"is a directory"}},
      {"InputIsADevice", [](const fs::path&, const std::string& p) { return "--input /dev/zero --prefs " + p; },
       {"/dev/zero", "not a regular file"}},
      {"StoreIsAFolder",
       [](const fs::path& d, const std::string&) {
         // The inner folder lets the check after the loop see that the refused folder still stands
         // in its place with its content.
         fs::create_directories(d / "store" / "kept");
         return "--prefs " + (d / "store").string();
       },
       {"store", "is a directory"}},
      {"StoreIsADevice", [](const fs::path&, const std::string&) { return std::string("--prefs /dev/null"); },
       {"/dev/null", "not a regular file"}},
      {"StoreInUse",
       [&held](const fs::path&, const std::string& p) {
         std::string error;
         // Held by the test's process, so the program meets a store that another process has open.
         held = platform::SqlitePrefStore::Open(p, error);
         return "--prefs " + p;
       },
       {"in use"}},
      {"ScreenshotIntoAMissingFolder",
       [](const fs::path& d, const std::string& p) {
         return "--frames 1 --prefs " + p + " --screenshot " + (d / "missing" / "shot.png").string();
       },
       {"missing", "no folder"}},
  };
  for (const RefusedInput& c : cases) {
    // The screenshot needs the window; its folder is checked before one opens.
    const bool windowed = std::string(c.name) == "ScreenshotIntoAMissingFolder";
    const Result r = RunGame(c.args(dir, prefs) + (windowed ? "" : " --headless --frames 5"));
    EXPECT_EQ(r.code, 1) << c.name << "\n" << r.err;
    for (const std::string& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << r.err;
    // Lets go of the store before the next case, which passes the same path and would otherwise be
    // refused as in use instead of for its missing folder.
    held.reset();
  }
  EXPECT_TRUE(fs::is_directory(dir / "store" / "kept"));
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos);
}

// A disk that fills during play: one notice, the run goes on, and it ends with exit 1 (its dump of
// the stored values says they are the game's, not all the file's). The store left behind opens as
// it is.
TEST_F(CommandLine, ADiskThatFillsDuringPlayEndsWithExitOne) {
  if (std::system("command -v prlimit >/dev/null") != 0) GTEST_SKIP() << "prlimit is missing";
  // Writes past 20 kB fail as on a full disk (and the signal for it is ignored).
  const Result r =
      RunGame("--headless --frames 300 --seed 1 --prefs " + prefs + " --dump-prefs", "trap '' XFSZ; exec prlimit --fsize=20000 ");
  // An ignored signal stays ignored across exec, so the oversized write returns an error instead
  // of killing the process, and the program lives to choose its own exit code.
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("--dump-prefs shows the values the game held; " + prefs + " did not take them all"), std::string::npos)
      << r.err;
  size_t notices = 0;
  // Each search starts one past the last match, so every notice is counted once; one per failed
  // save would give more than 1.
  for (size_t at = r.err.find("archer-arena: progress cannot be saved"); at != std::string::npos;
       at = r.err.find("archer-arena: progress cannot be saved", at + 1)) {
    ++notices;
  }
  EXPECT_EQ(notices, 1u) << r.err;
  // Runs without the size limit on the same store. A store taken for corrupt would be reported as
  // moved and the run would still exit 0, so the message is checked as well as the code.
  const Result again = RunGame("--headless --frames 3 --prefs " + prefs + " --dump-prefs");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.err.find("moved"), std::string::npos) << again.err;
}

TEST_F(CommandLine, ABrokenSceneExitsOneNamingTheFileAndPlace) {
  const std::string scene = (dir / "broken.json").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program starts. It is valid JSON with an unknown class, which takes the failure past parsing
  // to the object, whose path the message must give.
  std::ofstream(scene) << R"({"objects": [{"name": "Arena", "components": [{"class": "NoSuchThing"}]}]})";
  const Result r = RunGame("--headless --frames 1 --prefs " + prefs + " --scene " + scene);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(scene), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("/Arena"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;
}

TEST_F(CommandLine, ACorruptStoreIsMovedAsideAndTheRunGoesOn) {
  std::ofstream(prefs) << "definitely not sqlite, but long enough to look like a header....";
  const Result r = RunGame("--headless --frames 10 --prefs " + prefs + " --dump-prefs");
  ASSERT_EQ(r.code, 0) << r.err;
  // Only the start of the new name is checked; what follows the last hyphen is left open.
  EXPECT_NE(r.err.find("moved it to " + prefs + ".corrupt-"), std::string::npos) << r.err;
  int aside = 0;
  // Each comparison adds 0 or 1, so the sum is the number of files set aside.
  for (const auto& e : fs::directory_iterator(dir)) aside += e.path().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(aside, 1);
}

TEST_F(CommandLine, AMalformedInputScriptExitsOneWithItsLineNumber) {
  const std::string script = (dir / "replay.jsonl").string();
  std::ofstream(script) << "{\"frame\": 1, \"pointer\": \"down\", \"x\": 5, \"y\": 5}\n{\"frame\": \"soon\"}\n";
  const Result r = RunGame("--headless --frames 5 --prefs " + prefs + " --input " + script);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(script + ":2:"), std::string::npos) << r.err;
  // A bad script has to be found before the store is made.
  EXPECT_FALSE(fs::exists(prefs));
}

TEST_F(CommandLine, WithoutADisplayTheWindowFailsClearly) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  // Copied into a string because the pointer from getenv need not stay valid once the variable is
  // removed. Unset and empty both become empty here.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::unsetenv("DISPLAY");
  const Result r = RunGame("--frames 2 --prefs " + prefs);
  // Put back straight after the run and before the checks, since later tests' programs inherit
  // this process's environment.
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(RunGame("--headless --screenshot x.png").code, 2);
}

TEST_F(CommandLine, BadScreenFlagsExitTwoSayingWhy) {
  // A size is judged first by form, then by range: 0x960 is well formed and fails on the range,
  // while -540x960 already fails on the form. Two screenshot frames need {frame} in the name, or
  // both pictures would go to one file.
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--size 540", "WIDTHxHEIGHT"},
      {"--size 540x", "WIDTHxHEIGHT"},
      {"--size x960", "WIDTHxHEIGHT"},
      {"--size 0x960", "from 100 to 8192"},
      {"--size 540x99999", "from 100 to 8192"},
      {"--size -540x960", "WIDTHxHEIGHT"},
      {"--size 540x960x2", "WIDTHxHEIGHT"},
      {"--screenshot-at 5", "needs --screenshot"},
      {"--screenshot s.png --screenshot-at 1,x", "separated by commas"},
      {"--screenshot s.png --screenshot-at 1,,2", "separated by commas"},
      {"--screenshot s.png --screenshot-at 1,2", "{frame}"},
      {"--screenshot s-{frame}.png --screenshot-at 1,20 --frames 10", "past the last frame"},
      {"--screenshot s.png --headless", "cannot go with --headless"},
  };
  for (const auto& c : cases) {
    // Adding --headless here could bring up the last case's complaint in place of the one a
    // screenshot case expects.
    const Result r = RunGame(std::string(c.args) + " --prefs " + prefs);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
  }
  // Nothing was run: the store was never made.
  EXPECT_FALSE(fs::exists(prefs));
}

// Reads a PNG's width and height from its header; zeros when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  // A missing file or one shorter than 24 bytes fails the read and also gives zeros, so comparing
  // the size checks that the picture exists too.
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  // The numbers are stored high byte first: 0, 0, 1, 64 is 256 + 64 = 320. Each byte is widened to
  // unsigned before its shift, as a high byte shifted by 24 could overflow an int.
  auto word = [&](int at) { return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 | head[at + 3]; };
  return {word(16), word(20)};
}

TEST_F(CommandLine, ScreenshotsAreTakenAtTheChosenFramesAtTheChosenSize) {
  const std::string pattern = (dir / "shot-{frame}.png").string();
  // The frames are given out of order on purpose of the check: both pictures must come, whichever
  // is named first.
  const Result r = RunGame("--size 320x200 --frames 6 --seed 1 --prefs " + prefs + " --screenshot " + pattern + " --screenshot-at 4,1",
                           kOffscreenWindow);
  // Skips only when the program itself says that it cannot go on; any other failure still reaches
  // the assertion below.
  if (r.code == 1 && r.err.find("cannot") != std::string::npos) GTEST_SKIP() << "no offscreen OpenGL here: " << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* name : {"shot-1.png", "shot-4.png"}) EXPECT_EQ(PngSize(dir / name), std::make_pair(320u, 200u)) << name;
  // Frame 5 is within the run but was not asked for, and a file with the literal {frame} would
  // mean that the pattern was not filled in.
  EXPECT_FALSE(fs::exists(dir / "shot-5.png"));
  EXPECT_FALSE(fs::exists(dir / "shot-{frame}.png"));
}

TEST_F(CommandLine, ASizeOtherThanTheRecordingsIsRefused) {
  const std::string script = (dir / "replay.jsonl").string();
  std::ofstream(script) << "{\"screen\": [540, 960]}\n";
  const Result r = RunGame("--headless --frames 2 --size 960x540 --prefs " + prefs + " --input " + script);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("recorded at 540x960"), std::string::npos) << r.err;
  // The same script runs at its own size, which shows that the size alone caused the refusal.
  EXPECT_EQ(RunGame("--headless --frames 2 --size 540x960 --prefs " + prefs + " --input " + script).code, 0);
}

// The window's sound device plays nothing before the first frame has applied the saved sound
// switch: switched off, a run is silent from its first sample (the arena's music, started as the
// scene wakes, was heard while the window opened); switched on, the music is heard.
TEST_F(CommandLine, TheSoundDeviceWaitsForTheSavedSwitch) {
  for (const int saved : {0, 1}) {
    {
      // The block closes the store before the program starts; left open, it would be refused as in
      // use.
      std::string error;
      auto store = platform::SqlitePrefStore::Open(prefs, error);
      ASSERT_TRUE(store) << error;
      store->WriteInt("TutorialEnd", 1);
      store->WriteInt("SoundEnable", saved);
      store->WriteInt("VibrationEnable", saved);
    }
    // A file for each round, so that the silent round's samples cannot mix with the other's.
    const fs::path raw = dir / ("sound-" + std::to_string(saved) + ".raw");
    const Result r = RunGame("--frames 30 --seed 1 --prefs " + prefs,
                             kOffscreenWindow + "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " ");
    if (r.code == 1 && r.err.find("cannot") != std::string::npos) GTEST_SKIP() << "no offscreen OpenGL here: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    // SDL's disk driver writes what the device would play, 32-bit floats.
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float s = 0.0f;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    // With no samples the loudest would stay 0 and the silent round would pass without proving
    // anything.
    ASSERT_FALSE(samples.empty()) << "saved " << saved;
    float loudest = 0.0f;
    for (float v : samples) loudest = std::max(loudest, std::fabs(v));
    if (saved == 0) {
      // Exactly zero, with no tolerance: a single faint sample before the switch is applied must
      // fail.
      EXPECT_EQ(loudest, 0.0f) << "heard with the sound switched off, " << samples.size() << " samples";
    } else {
      EXPECT_GT(loudest, 0.01f);
    }
  }
}

}  // namespace

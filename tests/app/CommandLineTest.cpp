// The archer-arena program as a player or a script runs it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the built binary with arguments (each quoted by the caller's choice of plain words).
Result RunGame(const std::string& args) {
  const std::string errFile = ::testing::TempDir() + "archer-stderr-" + std::to_string(::getpid());
  const std::string command = std::string(ARCHER_BINARY) + " " + args + " 2>" + errFile;
  Result r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return r;
}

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
  const auto dump = nlohmann::json::parse(r.out);
  EXPECT_TRUE(dump.is_object());
  EXPECT_TRUE(fs::exists(prefs));
}

TEST_F(CommandLine, BadFlagsExitTwoWithTheUsage) {
  for (const char* args : {"--no-such-flag", "--frames minus", "--frames -3", "--seed"}) {
    const Result r = RunGame(std::string("--headless ") + args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunGame("--help").code, 0);
  EXPECT_NE(RunGame("--version").out.find("archer-arena"), std::string::npos);
}

TEST_F(CommandLine, ABrokenSceneExitsOneNamingTheFileAndPlace) {
  const std::string scene = (dir / "broken.json").string();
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
  EXPECT_NE(r.err.find("moved it to " + prefs + ".corrupt-"), std::string::npos) << r.err;
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir)) aside += e.path().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(aside, 1);
}

TEST_F(CommandLine, AMalformedInputScriptExitsOneWithItsLineNumber) {
  const std::string script = (dir / "replay.jsonl").string();
  std::ofstream(script) << "{\"frame\": 1, \"pointer\": \"down\", \"x\": 5, \"y\": 5}\n{\"frame\": \"soon\"}\n";
  const Result r = RunGame("--headless --frames 5 --prefs " + prefs + " --input " + script);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(script + ":2:"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(prefs));
}

TEST_F(CommandLine, WithoutADisplayTheWindowFailsClearly) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::unsetenv("DISPLAY");
  const Result r = RunGame("--frames 2 --prefs " + prefs);
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(RunGame("--headless --screenshot x.png").code, 2);
}

}  // namespace

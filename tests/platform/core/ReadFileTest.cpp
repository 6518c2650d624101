// Input files are read only when they are regular files of a bounded size.
#include "platform/core/ReadFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ReadInputFile, TakesRegularFilesUnderTheLimitAndRefusesTheRest) {
  // The process id keeps test runs that go on at the same time out of each other's files.
  const fs::path dir = fs::path(::testing::TempDir()) / ("read-file-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "small.json") << "{\"objects\": []}";
  // Sparse: 65 MB on paper, nothing on disk.
  fs::resize_file((std::ofstream(dir / "huge.json").close(), dir / "huge.json"), 65u * 1024u * 1024u);
  // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
  // reader that did not guard against this would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  std::string text, problem;
  ASSERT_TRUE(platform::ReadInputFile((dir / "small.json").string(), text, problem)) << problem;
  EXPECT_EQ(text, "{\"objects\": []}");

  const struct {
    fs::path path;
    const char* problem;
  } refused[] = {{dir / "huge.json", "larger than 64 MB"},
                 {dir, "is a directory"},
                 {"/dev/zero", "not a regular file"},
                 {dir / "pipe", "not a regular file"},
                 {dir / "missing.json", "cannot read it"}};
  for (const auto& r : refused) {
    // Without this, a refusal that set no message could pass on the text of the one before.
    problem.clear();
    EXPECT_FALSE(platform::ReadInputFile(r.path.string(), text, problem)) << r.path;
    EXPECT_NE(problem.find(r.problem), std::string::npos) << r.path << ": " << problem;
    // On the first pass text still holds the contents of small.json, so a refusal has to empty it
    // and not just leave it alone.
    EXPECT_TRUE(text.empty());
  }
  fs::remove_all(dir);
}

}  // namespace

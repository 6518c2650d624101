// archer-arena balance: a small progression run writes the table and the page; bad arguments
// are refused; an interrupted run keeps its rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;
using testing_support::Result;
using testing_support::RunGame;

namespace {

// The header of fights.csv, compared as a whole. Its 18 names give the cell numbers used below: 0
// to 2 are seed, policy and fight, 6 is boss_full_health, 10 outcome, 11 fight_seconds and 17
// price.
const char* kColumns =
    "seed,policy,fight,boss_skin,cycle,arena,boss_full_health,hero_health,arrow_damage,warriors,outcome,"
    "fight_seconds,hero_health_left,mark_hits,warriors_share,coins_before,coins_after,price";

// Splits on bare commas, with no quoting. A file that cannot be opened gives no rows and leaves
// the header as it was passed. An empty last cell is dropped, so such a row comes out one cell
// short and fails the size checks.
std::vector<std::vector<std::string>> ReadTable(const fs::path& path, std::string& header) {
  std::ifstream in(path);
  std::getline(in, header);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character further on, so overlapping matches count too: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Balance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = fs::path(::testing::TempDir()) / ("balance-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Balance, ASmallRunWritesOneRowPerFightAndAPageWithItsCharts) {
  const fs::path out = dir / "report";
  // Two fights for each of two seeds under each of two policies make the 8 fights expected below.
  const Result r = RunGame("balance --fights 2 --seeds 2 --policy balanced,none --threads 2 --out " + out.string());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("8 of 8 fights"), std::string::npos) << r.out;
  std::string header;
  const auto rows = ReadTable(out / "fights.csv", header);
  EXPECT_EQ(header, kColumns);
  ASSERT_EQ(rows.size(), 8u);
  std::vector<std::string> seen;
  for (const auto& row : rows) {
    // Fatal, because the checks below index up to cell 17.
    ASSERT_EQ(row.size(), 18u);
    EXPECT_TRUE(row[1] == "balanced" || row[1] == "none") << row[1];
    EXPECT_TRUE(row[2] == "1" || row[2] == "2") << row[2];
    EXPECT_TRUE(row[10] == "won" || row[10] == "lost") << row[10];
    EXPECT_GT(std::stod(row[11]), 1.0);                     // the fight lasted
    EXPECT_GT(std::stoi(row[6]), 0);                        // the boss had health
    EXPECT_EQ(row[17], "50");                               // the shipped price
    // The policy's name between the two numbers keeps the key unambiguous, as in "1balanced2".
    seen.push_back(row[0] + row[1] + row[2]);
  }
  std::sort(seen.begin(), seen.end());
  // std::unique drops equal neighbours, which is why the keys are sorted first; it returns the end
  // when there was no duplicate.
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a fight written twice";
  std::ifstream page(out / "report.html");
  std::stringstream text;
  text << page.rdbuf();
  EXPECT_EQ(Count(text.str(), "src=\"data:image/png;base64,"), 4u);
  EXPECT_NE(text.str().find("<td>balanced</td>"), std::string::npos);
  for (const char* chart : {"win-rate", "fight-length", "hero-health-left", "coins"}) {
    EXPECT_TRUE(fs::exists(out / "charts" / (std::string(chart) + ".png"))) << chart;
  }
}

TEST_F(Balance, BadArgumentsExitTwoWithTheReason) {
  const std::string out = " --out " + (dir / "x").string();
  // Each case but the last has an output folder, so the refusal is about the argument in question;
  // the last is refused for lacking --out.
  for (const std::string& args : std::vector<std::string>{"--fights 0" + out, "--fights many" + out, "--seeds -1" + out,
                                                          "--policy nope" + out, "--policy damage,cheap" + out,
                                                          "--threads 0" + out, "--style lucky" + out, "--fights 2"}) {
    const Result r = RunGame("balance " + args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("archer-arena balance:"), std::string::npos) << r.err;
  }
  EXPECT_NE(RunGame("balance --policy nope" + out).err.find("\"nope\" is not a policy"), std::string::npos);
  // An output folder that is a file.
  std::ofstream(dir / "file") << "x";
  // These arguments are well formed, so the failure is exit 1 and not the 2 of a bad argument.
  EXPECT_EQ(RunGame("balance --fights 1 --seeds 1 --out " + (dir / "file").string()).code, 1);
}

TEST_F(Balance, AnInterruptedRunKeepsTheRowsWrittenSoFar) {
  if (std::system("command -v timeout >/dev/null") != 0) GTEST_SKIP() << "timeout is missing";
  const fs::path out = dir / "cut";
  // timeout sends the interrupt after 3 seconds and passes on the program's own exit code: 130 is
  // 128 plus SIGINT's number, 2. Fifty fights for two seeds are at least 100 rows, so fewer than
  // 100 shows that the run was cut.
  const Result r = RunGame("balance --fights 50 --seeds 2 --threads 2 --no-report --out " + out.string(),
                           "timeout --preserve-status -s INT 3 ");
  EXPECT_EQ(r.code, 130) << r.err;
  std::string header;
  const auto rows = ReadTable(out / "fights.csv", header);
  EXPECT_EQ(header, kColumns);
  EXPECT_LT(rows.size(), 100u);
  // A row cut off in the middle by the interrupt would have too few cells.
  for (const auto& row : rows) EXPECT_EQ(row.size(), 18u);
}

}  // namespace

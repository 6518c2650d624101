// The store under a killed process and a full disk: nothing committed is lost, nothing is half
// done, and a store that stops taking writes says so once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "platform/prefs/SqlitePrefStore.h"

namespace fs = std::filesystem;
using platform::PrefBatch;
using platform::SqlitePrefStore;

namespace {

constexpr int kCost = 10;
constexpr int kStepDamageUp = 2;
constexpr int kStepBoostHp = 10;

// The progress after some purchases and wins, as the upgrade and the win write it.
struct Progress {
  int purchases = 0;
  int wins = 0;
};

void Purchase(platform::PrefStore& p) {
  PrefBatch batch(p);
  p.WriteInt("DamageArrow", p.ReadInt("DamageArrow") + p.ReadInt("StepDamageUp"));
  p.WriteInt("StepDamageUp", p.ReadInt("StepDamageUp") + kStepDamageUp);
  p.WriteInt("BossHP", p.ReadInt("BossHP") + p.ReadInt("StepBoostHp"));
  p.WriteInt("StepBoostHp", p.ReadInt("StepBoostHp") + kStepBoostHp);
  p.WriteInt("Coins", p.ReadInt("Coins") - kCost);
  p.WriteInt("LevelDamage", p.ReadInt("LevelDamage") + 1);
}

void Win(platform::PrefStore& p) {
  PrefBatch batch(p);
  p.WriteInt("SkinBoss", p.ReadInt("SkinBoss") + 1);
  p.WriteInt("Level", p.ReadInt("Level") + 1);
  p.WriteInt("Coins", p.ReadInt("Coins") + 100);
}

void Defaults(platform::PrefStore& p) {
  PrefBatch batch(p);
  for (auto [key, value] : {std::pair{"DamageArrow", 200},
                            {"StepDamageUp", 8},
                            {"BossHP", 7200},
                            {"StepBoostHp", 163},
                            {"Coins", 50},
                            {"LevelDamage", 1},
                            {"SkinBoss", 0},
                            {"Level", 0}}) {
    if (!p.HasKey(key)) p.WriteInt(key, value);
  }
}

// Reads the counts back and checks that every key agrees with them: no purchase half done.
Progress Check(const platform::PrefStore& p) {
  // The defaults go in as one batch: a child killed before it was committed leaves nothing.
  if (!p.HasKey("LevelDamage")) {
    EXPECT_TRUE(p.All().empty());
    return {};
  }
  Progress g{p.ReadInt("LevelDamage") - 1, p.ReadInt("SkinBoss")};
  const int n = g.purchases;
  EXPECT_EQ(p.ReadInt("Level"), g.wins);
  EXPECT_EQ(p.ReadInt("StepDamageUp"), 8 + n * kStepDamageUp);
  EXPECT_EQ(p.ReadInt("DamageArrow"), 200 + 8 * n + kStepDamageUp * n * (n - 1) / 2);
  EXPECT_EQ(p.ReadInt("StepBoostHp"), 163 + n * kStepBoostHp);
  EXPECT_EQ(p.ReadInt("BossHP"), 7200 + 163 * n + kStepBoostHp * n * (n - 1) / 2);
  EXPECT_EQ(p.ReadInt("Coins"), 50 + 100 * g.wins - kCost * n);
  return g;
}

class StoreCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("crash-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  bool MovedAside() const {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
  }

  // SQLite's full check of the files a run left behind. A process killed while it was first
  // creating the store can leave a hot rollback journal, which only a connection that may write
  // can roll back, so the check opens a copy read-write, as the game opens the store; the
  // original is left as it was for the game's own open to recover.
  std::string IntegrityCheck() const {
    const fs::path copy = dir / "check";
    fs::remove_all(copy);
    fs::create_directory(copy);
    for (const std::string suffix : {"", "-journal", "-wal"}) {
      if (fs::exists(path + suffix)) fs::copy_file(path + suffix, copy / ("prefs.sqlite3" + suffix));
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2((copy / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    fs::remove_all(copy);
    return result;
  }

  fs::path dir;
  std::string path;
};

// A child makes purchases and wins as fast as it can and reports each one once it is committed;
// it is killed at random moments. After every kill the store opens as it is, passes SQLite's
// integrity check, holds every reported operation and at most the one in flight besides.
TEST_F(StoreCrash, KilledAtRandomMomentsLosesNothingCommittedAndHalvesNothing) {
  std::mt19937 rng(20261223);
  constexpr int kKills = 40;
  int reported = 0;
  int killedMidway = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const auto childSeed = static_cast<unsigned>(rng());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      std::string error;
      auto store = SqlitePrefStore::Open(path, error);
      if (!store) _exit(3);
      Defaults(*store);
      std::mt19937 childRng(childSeed);
      for (;;) {
        const bool buy = store->ReadInt("Coins") >= kCost && childRng() % 3 != 0;
        buy ? Purchase(*store) : Win(*store);
        const int32_t done = store->ReadInt("LevelDamage") - 1 + store->ReadInt("SkinBoss");
        if (::write(pipeFds[1], &done, sizeof done) != sizeof done) _exit(4);
      }
    }
    ::close(pipeFds[1]);
    ::usleep(static_cast<useconds_t>(2000 + rng() % 40000));
    ::kill(child, SIGKILL);
    int32_t value = 0;
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

    // Only the first child can be killed before the file exists: every later one finds the store
    // the previous round reopened. Then nothing was committed and there is nothing to check.
    if (kill > 0 || fs::exists(path)) {
      ASSERT_EQ(IntegrityCheck(), "ok") << "after kill " << kill;
    }
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    ASSERT_NE(store, nullptr) << error;
    ASSERT_FALSE(MovedAside()) << "after kill " << kill;
    const Progress g = Check(*store);
    const int stored = g.purchases + g.wins;
    ASSERT_GE(stored, reported) << "a committed operation was lost after kill " << kill;
    ASSERT_LE(stored, reported + 1) << "after kill " << kill;
    killedMidway += stored == reported + 1;
    reported = stored;
  }
  EXPECT_GT(reported, kKills) << "the child hardly ran";
  RecordProperty("operations", reported);
  RecordProperty("killedBetweenCommitAndReport", killedMidway);
}

// When the disk stops taking writes mid-run the store says so once, keeps the values in memory,
// writes nothing more, and the file is left whole with complete purchases only.
TEST_F(StoreCrash, AFullDiskDuringPlayIsReportedOnceAndLeavesAWholeStore) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    if (!store) _exit(3);
    Defaults(*store);
    // The journal may grow a few pages more; after that every write fails as on a full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::testing::internal::CaptureStderr();
    int before = 0;
    for (int i = 0; i < 200 && !store->saveFailed(); ++i) {
      Purchase(*store);
      Win(*store);
      before = i;
    }
    const bool failed = store->saveFailed();
    for (int i = 0; i < 20; ++i) Purchase(*store);
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = warnings.find("progress cannot be saved"); at != std::string::npos;
         at = warnings.find("progress cannot be saved", at + 1)) {
      ++count;
    }
    const bool inMemory = store->ReadInt("LevelDamage") == 1 + before + 1 + 20;
    _exit(failed && count == 1 && inMemory && warnings.find(path) != std::string::npos ? 0 : 5);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(IntegrityCheck(), "ok");
  std::string error;
  auto store = SqlitePrefStore::Open(path, error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_FALSE(MovedAside());
  Check(*store);
}

}  // namespace

#include "platform/prefs/SqlitePrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using platform::SqlitePrefStore;
namespace fs = std::filesystem;

namespace {

class SqliteStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    path = (dir / "sub" / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<SqlitePrefStore> Open() {
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
      if (e.path().filename().string().find("prefs.sqlite3.corrupt-") == 0) out.push_back(e.path());
    }
    return out;
  }

  fs::path dir;
  std::string path;
};

TEST_F(SqliteStore, ValuesPersistAcrossOpensAndAbsentKeysReadZero) {
  {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->ReadInt("Coins"), 0);
    store->WriteInt("Coins", 50);
    store->WriteInt("Coins", 330);
    store->WriteInt("BossHP", -7);
    EXPECT_EQ(store->ReadInt("Coins"), 330);
  }
  auto store = Open();
  EXPECT_TRUE(store->HasKey("Coins"));
  EXPECT_EQ(store->ReadInt("Coins"), 330);
  EXPECT_EQ(store->ReadInt("BossHP"), -7);
  EXPECT_EQ(store->All().size(), 2u);
}

TEST_F(SqliteStore, KeysAreDataNeverSql) {
  const std::string nasty = "x'); DROP TABLE prefs; --";
  {
    auto store = Open();
    store->WriteInt(nasty, 1);
    store->WriteInt("Level", 2);
  }
  auto store = Open();
  EXPECT_EQ(store->ReadInt(nasty), 1);
  EXPECT_EQ(store->ReadInt("Level"), 2);
}

TEST_F(SqliteStore, AWriteSurvivesAKillRightAfterIt) {
  Open();  // creates the folder and the table
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    if (store) store->WriteInt("Coins", 4242);
    ::kill(::getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Open()->ReadInt("Coins"), 4242);
}

struct CorruptCase {
  const char* name;
  std::string content;  // written as the file, or SQL run on a fresh database when sql is set
  bool sql;
  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class CorruptStore : public SqliteStore, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStore, IsMovedAsideWithAWarningAndAFreshStoreStarts) {
  fs::create_directories(fs::path(path).parent_path());
  if (GetParam().sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, GetParam().content.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  } else {
    std::ofstream(path, std::ios::binary) << GetParam().content;
  }
  std::ifstream original(path, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(original)), {});

  ::testing::internal::CaptureStderr();
  auto store = Open();
  const std::string warning = ::testing::internal::GetCapturedStderr();

  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->All().empty());
  store->WriteInt("Coins", 50);
  const auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  std::ifstream aside(moved[0], std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), {}), before);
  EXPECT_NE(warning.find(path), std::string::npos) << warning;
  EXPECT_NE(warning.find(moved[0].string()), std::string::npos) << warning;
  EXPECT_EQ(Open()->ReadInt("Coins"), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptStore,
    ::testing::Values(
        CorruptCase{"NotSqlite", "this is not a database, just some text that is long enough", false},
        CorruptCase{"OtherTables", "CREATE TABLE scores(x INTEGER); INSERT INTO scores VALUES(1);", true},
        CorruptCase{"WrongColumns", "CREATE TABLE prefs(name TEXT, amount REAL);", true},
        CorruptCase{"TextValue",
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "INSERT INTO prefs VALUES('Coins', 'lots');",
                    true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqliteStore, AnEmptyFileIsAFreshStore) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path).close();
  auto store = Open();
  store->WriteInt("Level", 1);
  EXPECT_TRUE(MovedAside().empty());
}

TEST(SqliteStoreDefaultPath, FollowsXdgDataHomeElseHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keepXdg = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SqlitePrefStore::DefaultPath(), "/tmp/xdg-test/archer-arena/prefs.sqlite3");
  unsetenv("XDG_DATA_HOME");
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
  EXPECT_EQ(SqlitePrefStore::DefaultPath(), home + "/.local/share/archer-arena/prefs.sqlite3");
  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

}  // namespace

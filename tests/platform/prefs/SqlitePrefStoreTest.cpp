/*
 * Exercises the SQLite-backed preference store through real files: what persists, what is set
 * aside as corrupt, what is refused, and what survives a killed process. The fixture gives each
 * test its own folder and opens the store there, and two parameterized suites run tables of
 * corrupt files and of unusable targets through it. Where a kill, a lowered file limit or a
 * dropped user would upset the test process, the open runs in a forked child, and the parent
 * judges it by exit status, pipe output or the file left behind. Since a second open is refused
 * while one is held, a store has to be closed before its path is opened again.
 */
#include "platform/prefs/SqlitePrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

using platform::SqlitePrefStore;
namespace fs = std::filesystem;

namespace {

// The members are public because the case tables below hold plain lambdas that take the fixture by
// reference and use its path and Open from outside the class.
class SqliteStore : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id and the test name keep runs and tests that share the temporary directory
    // apart. In a parameterized test the name contains a slash, so the folder is nested one level
    // deeper.
    dir = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // The "sub" folder is deliberately not created here, so the first Open has to make the missing
    // folders itself. A test that places a file by hand must create it first.
    path = (dir / "sub" / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A failed open is recorded as a test failure with its error text, but null is still returned,
  // so a caller that dereferences the result relies on the open having worked.
  std::unique_ptr<SqlitePrefStore> Open() {
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  // Finds files whose name begins with the store's file name followed by the corrupt marker. The
  // store's folder must exist, because the directory iterator throws on a missing one.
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
  // Two rows for three writes: the second write to Coins replaced the first instead of adding a
  // row.
  EXPECT_EQ(store->All().size(), 2u);
}

TEST_F(SqliteStore, KeysAreDataNeverSql) {
  // Pasted into a statement, the quote would end the string literal and the rest would drop the
  // table. Level, written afterwards, shows that the table is still there.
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
  // The temporary store is closed at the end of this statement, before the fork, so no open SQLite
  // connection is carried into the child.
  Open();  // creates the folder and the table
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    // SIGKILL runs no destructors and flushes nothing in the process, so 4242 can only be read
    // back if it had left the process by the time WriteInt returned.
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
  // The bytes are taken before the store touches the file, so that the file moved aside can be
  // compared with them exactly.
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
  // Closes the store so that the reopen below reads 50 from the fresh file and not from a store
  // still in memory.
  store.reset();
  EXPECT_EQ(Open()->ReadInt("Coins"), 50);
}

// The cases go from a file that is no database, through wrong tables and columns, to a right
// schema with a bad value. In TextValue the INTEGER column keeps 'lots' as text, since SQLite
// converts only text that looks like a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptStore,
    ::testing::Values(
        CorruptCase{"NotSqlite", "this is not a database, just some text that is long enough", false},
        CorruptCase{"OtherTables", "CREATE TABLE scores(x INTEGER); INSERT INTO scores VALUES(1);", true},
        CorruptCase{"WrongColumns", "CREATE TABLE prefs(name TEXT, amount REAL);", true},
        CorruptCase{"TextValue",
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "INSERT INTO prefs VALUES('Coins', 'lots');",
                    true},
        // Every save would fail on a table that has the columns but not the key.
        CorruptCase{"NoPrimaryKey", "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL);", true}),
    [](const auto& p) { return std::string(p.param.name); });

// Opens path in a child process, once `prepare` (run in the child) has set it up; the open's
// error comes back. Whether it refused: the child exits 0 only when the open failed.
struct ChildOpen {
  // Stays false when the pipe or the fork fails, so a child that never ran is not counted as a
  // refusal.
  bool refused = false;
  std::string error;
};
ChildOpen OpenInChild(const std::string& path, const std::function<bool()>& prepare) {
  ChildOpen out;
  int fds[2];
  if (::pipe(fds) != 0) return out;
  const pid_t child = fork();
  if (child < 0) return out;
  if (child == 0) {
    ::close(fds[0]);
    // Each outcome has its own exit code: 3 when the preparation failed, 4 when the error could
    // not be sent, 1 when the store opened, 0 when it was refused. The child leaves by _exit so
    // that it never runs on into the parent's tests.
    if (!prepare()) _exit(3);
    std::string error;
    const bool opened = SqlitePrefStore::Open(path, error) != nullptr;
    if (::write(fds[1], error.data(), error.size()) < 0) _exit(4);
    _exit(opened ? 1 : 0);
  }
  ::close(fds[1]);
  char buf[512];
  // Reads until end of file, which comes only once every write end is closed, hence the parent
  // closing its own first. Reading before waiting also keeps a child with a long message from
  // blocking on a full pipe.
  for (ssize_t n = 0; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.error.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  out.refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

struct RefusedCase {
  const char* name;
  // Makes the situation; returns the path to open (empty: the fixture's path) or "skip".
  std::function<std::string(SqliteStore&, std::vector<std::unique_ptr<SqlitePrefStore>>& holders)> make;
  // Text that must appear in the error, next to the path.
  const char* cause;
  bool asAnotherUser = false;  // file permissions do not bind the superuser: open as nobody
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedStore : public SqliteStore, public ::testing::WithParamInterface<RefusedCase> {};

// A store that is busy, unreadable or unwritable, or a path that is no file, is left exactly as it
// is: the open fails naming the file and the cause, and nothing is moved aside.
TEST_P(RefusedStore, FailsNamingTheFileAndTheCauseAndRenamesNothing) {
  // Keeps any store a case opens alive during the refused open; it is emptied before the final
  // reopen.
  std::vector<std::unique_ptr<SqlitePrefStore>> holders;
  std::string target = GetParam().make(*this, holders);
  if (target.empty()) target = path;
  // The superuser's own directories must let nobody in.
  if (GetParam().asAnotherUser) {
    // Opens each folder from the store's up to the root for reading and passing through, so that
    // the refusal comes from the case's own permissions and not from a parent folder. Both cases
    // whose name ends in UnwritableFolder set their store folder's permissions themselves, so that
    // one is skipped.
    for (fs::path p = fs::path(path).parent_path(); p != p.root_path(); p = p.parent_path()) {
      const bool keepShut = std::string(GetParam().name).ends_with("UnwritableFolder");
      if (p == fs::path(path).parent_path() && keepShut) continue;
      fs::permissions(p, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    }
  }
  const bool existed = fs::exists(target);
  const auto before = existed ? fs::status(target).type() : fs::file_type::not_found;
  std::string error;
  if (GetParam().asAnotherUser && ::geteuid() == 0) {
    // The group goes first: once the user id is dropped, the process no longer has the right to
    // change its group.
    const ChildOpen opened = OpenInChild(target, [] { return ::setgid(65534) == 0 && ::setuid(65534) == 0; });
    error = opened.error;
    EXPECT_TRUE(opened.refused) << "the store opened, or the child could not drop to nobody";
  } else {
    EXPECT_EQ(SqlitePrefStore::Open(target, error), nullptr);
  }
  EXPECT_NE(error.find(target), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().cause), std::string::npos) << error;
  EXPECT_EQ(fs::exists(target), existed);
  if (existed) {
    EXPECT_EQ(fs::status(target).type(), before);
  }
  // The Device case never creates the store's folder, and listing it would throw.
  if (fs::exists(fs::path(path).parent_path())) {
    EXPECT_TRUE(MovedAside().empty());
  }
  holders.clear();
  // Only cases that left a regular file at the fixture's path get here. Permissions are restored
  // first, then the seeded 7 must still be readable.
  if (target == path && fs::is_regular_file(path)) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(fs::path(path).parent_path(), fs::perms::all);
    EXPECT_EQ(Open()->ReadInt("Coins"), 7);
  }
}

// Writes the value that the tests read back as proof that the file was untouched, and closes the
// store again before returning.
std::string Seeded(SqliteStore& t) {
  t.Open()->WriteInt("Coins", 7);
  return "";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStore,
    ::testing::Values(
        RefusedCase{"HeldByAnotherGame",
                    [](SqliteStore& f, auto& holders) {
                      Seeded(f);
                      std::string error;
                      holders.push_back(SqlitePrefStore::Open(f.path, error));
                      return std::string();
                    },
                    "in use"},
        RefusedCase{"Directory",
                    [](SqliteStore& f, auto&) {
                      fs::create_directories(fs::path(f.path) / "inside");
                      return std::string();
                    },
                    "is a directory"},
        RefusedCase{"Device", [](SqliteStore&, auto&) { return std::string("/dev/null"); }, "not a regular file"},
        RefusedCase{"Unwritable",
                    [](SqliteStore& f, auto&) {
                      Seeded(f);
                      fs::permissions(f.path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                      return std::string();
                    },
                    "cannot be written", true},
        RefusedCase{"Unreadable",
                    [](SqliteStore& f, auto&) {
                      Seeded(f);
                      fs::permissions(f.path, fs::perms::none);
                      return std::string();
                    },
                    "cannot be opened", true},
        RefusedCase{"UnwritableFolder",
                    [](SqliteStore& f, auto&) {
                      Seeded(f);
                      const auto folder = fs::path(f.path).parent_path();
                      // The file itself is writable by everyone, so only the folder can cause the
                      // refusal. SQLite needs to create its journal beside the database.
                      fs::permissions(f.path, fs::perms::all);
                      fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
                      return std::string();
                    },
                    "cannot be written", true},
        RefusedCase{"NewStoreInAnUnwritableFolder",
                    [](SqliteStore& f, auto&) {
                      const auto folder = fs::path(f.path).parent_path();
                      fs::create_directories(folder);
                      fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
                      return std::string();
                    },
                    "cannot be created: the folder", true}),
    [](const auto& p) { return std::string(p.param.name); });

// A store on a disk that takes no more writes (here: files may not grow past 1 kB) is refused at
// open, naming the file, rather than found out during play; it is left as it was.
TEST_F(SqliteStore, AStoreThatCannotTakeAWriteIsRefusedAtOpen) {
  Seeded(*this);
  const ChildOpen opened = OpenInChild(path, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child. The limit binds the child alone, so the parent can reopen the store normally.
    const rlimit limit{1024, 1024};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  EXPECT_TRUE(opened.refused) << "the store opened";
  EXPECT_NE(opened.error.find(path), std::string::npos) << opened.error;
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_EQ(Open()->ReadInt("Coins"), 7);
}

// Both writes of a batch reach the file, or neither does, even when the process dies between them.
TEST_F(SqliteStore, ABatchCutShortByAKillLeavesNoneOfItsWrites) {
  Open()->WriteInt("SoundEnable", 1);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = SqlitePrefStore::Open(path, error);
    if (store) {
      {
        // This batch ends with its scope and is committed, turning SoundEnable from 1 to 0. The
        // next one sets it back to 1 but is killed while open, so 0 must be read: a 1 would mean
        // that an unfinished batch had reached the file.
        platform::PrefBatch batch(*store);
        store->WriteInt("SoundEnable", 0);
        store->WriteInt("VibrationEnable", 0);
      }
      platform::PrefBatch open(*store);
      store->WriteInt("SoundEnable", 1);
      ::kill(::getpid(), SIGKILL);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto store = Open();
  EXPECT_EQ(store->ReadInt("SoundEnable"), 0);
  EXPECT_EQ(store->ReadInt("VibrationEnable"), 0);
  EXPECT_TRUE(MovedAside().empty());
}

// SQLite accepts a file of zero bytes as an empty database, so it must not be treated as corrupt
// and moved aside.
TEST_F(SqliteStore, AnEmptyFileIsAFreshStore) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path).close();
  auto store = Open();
  store->WriteInt("Level", 1);
  EXPECT_TRUE(MovedAside().empty());
}

TEST(SqliteStoreDefaultPath, FollowsXdgDataHomeElseHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string keepXdg = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SqlitePrefStore::DefaultPath(), "/tmp/xdg-test/archer-arena/prefs.sqlite3");
  unsetenv("XDG_DATA_HOME");
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
  EXPECT_EQ(SqlitePrefStore::DefaultPath(), home + "/.local/share/archer-arena/prefs.sqlite3");
  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

}  // namespace

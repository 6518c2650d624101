#include "platform/prefs/SqlitePrefStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, Closer>;

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

using Values = std::map<std::string, int32_t, std::less<>>;

// What opening a file found: a usable store, a file that is not a store (moved aside), or a store
// that cannot be used now (busy, unreadable, unwritable), which is left alone.
enum class Verdict { Ok, NotAStore, Refused };

struct Outcome {
  Verdict verdict = Verdict::Ok;
  std::string why;
};

const char* UPSERT =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The reason behind a failed call, with the system's own words when the disk said no.
std::string Reason(sqlite3* db, int rc) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0 && (rc & 0xff) != SQLITE_BUSY) why += std::string(" (") + std::strerror(sys) + ")";
  return why;
}

// Sorts a failed call: only "this is not a database" and corruption make a file "not a store".
Outcome Classify(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {Verdict::NotAStore, Reason(db, rc)};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {Verdict::Refused, "it is in use by another program (is the game already running?)"};
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return {Verdict::Refused, "it cannot be written: " + Reason(db, rc)};
    case SQLITE_FULL:
      return {Verdict::Refused, "the disk is full: " + Reason(db, rc)};
    default:
      return {Verdict::Refused, Reason(db, rc)};
  }
}

// Runs one statement to its end, keeping the first text column of the first row in firstText.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (first && firstText) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      *firstText = text ? text : "";
    }
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks the schema and reads every row, writing nothing: a file that is not a store is moved
// aside exactly as it was found. needsTable: a new, empty database.
Outcome ReadStore(sqlite3* db, Values& values, bool& needsTable) {
  std::string check;
  if (int rc = Run(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return Classify(db, rc);
  if (check != "ok") return {Verdict::NotAStore, "integrity check failed: " + check};

  // The file may be new (no tables), or hold our table and nothing else.
  int tables = 0;
  bool hasPrefs = false;
  {
    Statement s;
    if (int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s.stmt, nullptr);
        rc != SQLITE_OK) {
      return Classify(db, rc);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      ++tables;
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      if (name && std::string(name) == "prefs") hasPrefs = true;
    }
    if (rc != SQLITE_DONE) return Classify(db, rc);
  }
  if (!hasPrefs && tables > 0) return {Verdict::NotAStore, "it is an SQLite database without a prefs table"};
  needsTable = !hasPrefs;
  if (needsTable) return {};

  struct Column {
    std::string type;
    int primaryKey = 0;
  };
  std::map<std::string, Column> columns;
  {
    Statement s;
    if (int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &s.stmt, nullptr); rc != SQLITE_OK) {
      return Classify(db, rc);
    }
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2));
      columns[name ? name : ""] = Column{type ? type : "", sqlite3_column_int(s.stmt, 5)};
    }
  }
  if (columns.size() != 2 || columns["key"].type != "TEXT" || columns["value"].type != "INTEGER") {
    return {Verdict::NotAStore, "its prefs table does not have the columns key TEXT and value INTEGER"};
  }
  // Without the key as its primary key every save would fail.
  if (columns["key"].primaryKey != 1 || columns["value"].primaryKey != 0) {
    return {Verdict::NotAStore, "its prefs table does not have key as its primary key"};
  }

  Statement s;
  if (int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s.stmt, nullptr); rc != SQLITE_OK) {
    return Classify(db, rc);
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    const sqlite3_int64 value = sqlite3_column_int64(s.stmt, 1);
    if (!key || sqlite3_column_type(s.stmt, 1) != SQLITE_INTEGER ||
        value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return {Verdict::NotAStore, "it holds a value that is not a 32-bit integer"};
    }
    values[key] = static_cast<int32_t>(value);
  }
  if (rc != SQLITE_DONE) return Classify(db, rc);
  return {};
}

// Opens path, takes it for this process alone and reads the whole store.
Outcome OpenStore(const std::string& path, DbPtr& out, sqlite3_stmt*& upsert, Values& values) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return {Verdict::Refused, "it cannot be opened: " + Reason(raw, rc)};
  // SQLite falls back to reading only when the file cannot be opened for writing.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return {Verdict::Refused, "it cannot be written (no permission to write the file)"};
  }
  sqlite3_busy_timeout(db.get(), 1000);
  if (int r = Run(db.get(), "PRAGMA locking_mode = EXCLUSIVE"); r != SQLITE_OK) return Classify(db.get(), r);

  bool needsTable = false;
  if (int r = Run(db.get(), "BEGIN"); r != SQLITE_OK) return Classify(db.get(), r);
  Outcome read = ReadStore(db.get(), values, needsTable);
  if (read.verdict != Verdict::Ok) return read;
  if (int r = Run(db.get(), "COMMIT"); r != SQLITE_OK) return Classify(db.get(), r);

  // Only a valid store is changed: to a write-ahead journal, committed without waiting on the disk.
  std::string mode;
  if (int r = Run(db.get(), "PRAGMA journal_mode = WAL", &mode); r != SQLITE_OK) return Classify(db.get(), r);
  if (mode != "wal") return {Verdict::Refused, "it cannot keep a write-ahead journal beside it (journal mode " + mode + ")"};
  if (int r = Run(db.get(), "PRAGMA synchronous = NORMAL"); r != SQLITE_OK) return Classify(db.get(), r);
  // Checkpoints wait on the disk; they run at open and close only.
  if (int r = Run(db.get(), "PRAGMA wal_autocheckpoint = 0"); r != SQLITE_OK) return Classify(db.get(), r);

  // The write lock is taken here and, in exclusive mode, kept until the store closes.
  if (int r = Run(db.get(), "BEGIN IMMEDIATE"); r != SQLITE_OK) return Classify(db.get(), r);
  if (needsTable) {
    if (int r = Run(db.get(), "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"); r != SQLITE_OK) {
      return Classify(db.get(), r);
    }
  }
  // A store that cannot take a write (a full disk) is known before the game starts: the header's
  // user version is written again as it is, one page into the journal, which this commit writes.
  std::string version;
  if (int r = Run(db.get(), "PRAGMA user_version", &version); r != SQLITE_OK) return Classify(db.get(), r);
  // Written back as a number, whatever the text read: nothing from the file reaches the statement.
  const std::string rewrite = "PRAGMA user_version = " + std::to_string(std::strtoll(version.c_str(), nullptr, 10));
  if (int r = Run(db.get(), rewrite.c_str()); r != SQLITE_OK) return Classify(db.get(), r);
  if (int r = Run(db.get(), "COMMIT"); r != SQLITE_OK) return Classify(db.get(), r);
  if (int r = Run(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)"); r != SQLITE_OK) return Classify(db.get(), r);
  if (int r = sqlite3_prepare_v2(db.get(), UPSERT, -1, &upsert, nullptr); r != SQLITE_OK) {
    return {Verdict::Refused, "it cannot take a save: " + Reason(db.get(), r)};
  }
  out = std::move(db);
  return {};
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Moves the file (and any journal beside it) out of the way; returns where it went.
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target = path + ".corrupt-" + UtcStamp();
  for (int n = 1; fs::exists(target); ++n) target = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot move the preference store " + path + " aside: " + ec.message();
    return {};
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (fs::exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
  }
  return target;
}

// A folder, a device or a pipe is never a store and is never renamed.
bool IsUsablePath(const std::string& path, std::string& why) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    why = ec.message();
    return false;
  }
  if (!fs::exists(st)) {
    // A new store. Where its folder takes no new file SQLite would only say the file is missing.
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      why = "it cannot be created: the folder " + folder + " cannot be written (" + std::strerror(errno) + ")";
      return false;
    }
    return true;
  }
  if (fs::is_directory(st)) {
    why = "it is a directory";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    why = "it is not a regular file";
    return false;
  }
  return true;
}

}  // namespace

std::string SqlitePrefStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".local" / "share";
  }
  return (base / "archer-arena" / "prefs.sqlite3").string();
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::string& path, std::string& error) {
  const std::string refused = "cannot use the preference store " + path + ": ";
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    error = "cannot create the folder " + parent.string() + " for the preference store: " + ec.message();
    return nullptr;
  }
  std::string why;
  if (!IsUsablePath(path, why)) {
    error = refused + why;
    return nullptr;
  }

  DbPtr db;
  sqlite3_stmt* upsert = nullptr;
  Values values;
  Outcome first = OpenStore(path, db, upsert, values);
  if (first.verdict == Verdict::Refused) {
    error = refused + first.why;
    return nullptr;
  }
  if (first.verdict == Verdict::NotAStore) {
    db.reset();
    const std::string moved = MoveAside(path, error);
    if (moved.empty()) return nullptr;
    LogWarning("the preference store " + path + " is not valid (" + first.why + "); moved it to " + moved +
               " and started a fresh store");
    values.clear();
    Outcome fresh = OpenStore(path, db, upsert, values);
    if (fresh.verdict != Verdict::Ok) {
      error = "cannot create the preference store " + path + ": " + fresh.why;
      return nullptr;
    }
  }
  return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(db.release(), upsert, path, std::move(values)));
}

SqlitePrefStore::SqlitePrefStore(sqlite3* db, sqlite3_stmt* upsert, std::string path, Values values)
    : db_(db), upsert_(upsert), path_(std::move(path)), values_(std::move(values)) {}

SqlitePrefStore::~SqlitePrefStore() {
  sqlite3_finalize(upsert_);
  // Closing folds the journal back into the file and removes it.
  sqlite3_close(db_);
}

bool SqlitePrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t SqlitePrefStore::ReadInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void SqlitePrefStore::FailSaving(const std::string& what) {
  if (!saveFailed_) LogWarning("progress cannot be saved to " + path_ + ": " + what);
  saveFailed_ = true;
}

void SqlitePrefStore::WriteInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  if (saveFailed_ || batchFailed_) return;
  // Outside a batch each write is its own transaction, committed before this returns.
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  if (rc == SQLITE_DONE) {
    if (batchDepth_ == 0) ++commits_;
    return;
  }
  const std::string what = "\"" + std::string(key) + "\": " + Reason(db_, rc);
  if (batchDepth_ > 0) {
    batchFailed_ = true;
    if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
  }
  FailSaving(what);
}

void SqlitePrefStore::BeginBatch() {
  if (batchDepth_++ > 0 || saveFailed_) return;
  batchFailed_ = false;
  if (int rc = Run(db_, "BEGIN"); rc != SQLITE_OK) {
    batchFailed_ = true;
    FailSaving("cannot begin a transaction: " + Reason(db_, rc));
  }
}

void SqlitePrefStore::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  if (saveFailed_ || batchFailed_) {
    if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
    batchFailed_ = false;
    return;
  }
  if (int rc = Run(db_, "COMMIT"); rc != SQLITE_OK) {
    const std::string what = Reason(db_, rc);
    if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
    FailSaving("cannot commit: " + what);
    return;
  }
  ++commits_;
}

std::map<std::string, int32_t> SqlitePrefStore::All() const { return {values_.begin(), values_.end()}; }

}  // namespace platform

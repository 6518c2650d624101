#include "platform/prefs/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cstdlib>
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

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Opens path and reads the whole store. False when the file is not a valid store (reason in why).
bool OpenValid(const std::string& path, DbPtr& out, std::map<std::string, int32_t, std::less<>>& values,
               std::string& why) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    why = raw ? sqlite3_errmsg(raw) : "cannot open";
    return false;
  }
  sqlite3_busy_timeout(db.get(), 2000);

  std::string check;
  {
    Statement s;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &s.stmt, nullptr) != SQLITE_OK) {
      why = sqlite3_errmsg(db.get());
      return false;
    }
    if (sqlite3_step(s.stmt) != SQLITE_ROW) {
      why = sqlite3_errmsg(db.get());
      return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    check = text ? text : "";
  }
  if (check != "ok") {
    why = "integrity check failed: " + check;
    return false;
  }

  // The file may be new (no tables), or hold our table and nothing else of note.
  int tables = 0;
  bool hasPrefs = false;
  {
    Statement s;
    sqlite3_prepare_v2(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s.stmt, nullptr);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      ++tables;
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      if (name && std::string(name) == "prefs") hasPrefs = true;
    }
  }
  if (!hasPrefs && tables > 0) {
    why = "it is an SQLite database without a prefs table";
    return false;
  }
  if (hasPrefs) {
    Statement s;
    sqlite3_prepare_v2(db.get(), "PRAGMA table_info(prefs)", -1, &s.stmt, nullptr);
    std::map<std::string, std::string> columns;
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2));
      columns[name ? name : ""] = type ? type : "";
    }
    if (columns.size() != 2 || columns["key"] != "TEXT" || columns["value"] != "INTEGER") {
      why = "its prefs table does not have the columns key TEXT and value INTEGER";
      return false;
    }
  } else {
    std::string error;
    if (!Exec(db.get(), "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", error)) {
      why = error;
      return false;
    }
  }

  Statement s;
  sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs", -1, &s.stmt, nullptr);
  int rc2 = SQLITE_ROW;
  while ((rc2 = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    const sqlite3_int64 value = sqlite3_column_int64(s.stmt, 1);
    if (!key || sqlite3_column_type(s.stmt, 1) != SQLITE_INTEGER ||
        value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      why = "it holds a value that is not a 32-bit integer";
      return false;
    }
    values[key] = static_cast<int32_t>(value);
  }
  if (rc2 != SQLITE_DONE) {
    why = sqlite3_errmsg(db.get());
    return false;
  }
  out = std::move(db);
  return true;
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
    error = "cannot move " + path + " aside: " + ec.message();
    return {};
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (fs::exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
  }
  return target;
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
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    error = "cannot create the folder " + parent.string() + ": " + ec.message();
    return nullptr;
  }

  DbPtr db;
  std::map<std::string, int32_t, std::less<>> values;
  std::string why;
  if (!OpenValid(path, db, values, why)) {
    db.reset();
    if (!fs::exists(path)) {
      error = "cannot open the preference store " + path + ": " + why;
      return nullptr;
    }
    const std::string moved = MoveAside(path, error);
    if (moved.empty()) return nullptr;
    LogWarning("the preference store " + path + " is not valid (" + why + "); moved it to " +
               moved + " and started a fresh store");
    values.clear();
    if (!OpenValid(path, db, values, why)) {
      error = "cannot create the preference store " + path + ": " + why;
      return nullptr;
    }
  }
  return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(db.release(), path, std::move(values)));
}

SqlitePrefStore::SqlitePrefStore(sqlite3* db, std::string path,
                                 std::map<std::string, int32_t, std::less<>> values)
    : db_(db), path_(std::move(path)), values_(std::move(values)) {
  sqlite3_prepare_v2(db_,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert_, nullptr);
}

SqlitePrefStore::~SqlitePrefStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

bool SqlitePrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t SqlitePrefStore::ReadInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void SqlitePrefStore::WriteInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  // Each write is its own transaction, committed before this returns.
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value);
  if (sqlite3_step(upsert_) != SQLITE_DONE) {
    LogWarning("could not save \"" + std::string(key) + "\" to " + path_ + ": " + sqlite3_errmsg(db_));
  }
  sqlite3_reset(upsert_);
}

std::map<std::string, int32_t> SqlitePrefStore::All() const { return {values_.begin(), values_.end()}; }

}  // namespace platform

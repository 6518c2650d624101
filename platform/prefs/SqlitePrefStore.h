// The preference store in an SQLite file: one table, prefs(key TEXT PRIMARY KEY, value INTEGER
// NOT NULL).
//
// - Only a file that opens and is not a store (not SQLite, other tables, wrong columns, no primary
//   key, a value that is not a 32-bit integer) is moved aside to "<file>.corrupt-<UTC time>" with
//   a warning, and a fresh store starts in its place. A store that is busy, unreadable or
//   unwritable, a folder or a device is refused with the reason and nothing is renamed.
// - The running game holds the file exclusively (SQLite's exclusive locking mode, taken at open):
//   a second game on the same file is told the store is in use.
// - The file is kept in WAL mode with synchronous=NORMAL: a commit is a write into the journal,
//   handed to the operating system before WriteInt returns but never waited on (no fsync). A
//   killed process loses nothing that was committed; a power cut may lose the last commits but
//   never leaves a half-written store. The journal is folded back into the file at open and at
//   close, never during play.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefStore : public PrefStore {
 public:
  // Opens or creates the store; nullptr with a message naming the file and the cause when it
  // cannot be used.
  static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, std::string& error);
  // $XDG_DATA_HOME/archer-arena/prefs.sqlite3, else ~/.local/share/archer-arena/prefs.sqlite3.
  static std::string DefaultPath();

  ~SqlitePrefStore() override;

  bool HasKey(std::string_view key) const override;
  int32_t ReadInt(std::string_view key) const override;
  void WriteInt(std::string_view key, int32_t value) override;
  std::map<std::string, int32_t> All() const override;
  void BeginBatch() override;
  void EndBatch() override;
  bool saveFailed() const override { return saveFailed_; }

  const std::string& path() const { return path_; }
  // Transactions committed since open: whoever keeps a copy of the file (the browser's storage)
  // copies it again when this grows.
  uint64_t commits() const { return commits_; }
  // Saving stopped for a reason found outside the store (its copy could not be kept); logged once.
  void FailSaving(const std::string& what);

 private:
  SqlitePrefStore(sqlite3* db, sqlite3_stmt* upsert, std::string path,
                  std::map<std::string, int32_t, std::less<>> values);

  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
  // Reads come from memory; every write also goes to the file at once.
  std::map<std::string, int32_t, std::less<>> values_;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  // Once a write is lost nothing more is written, so the file never holds half of the run.
  bool saveFailed_ = false;
  uint64_t commits_ = 0;
};

}  // namespace platform

// The preference store in an SQLite file: one table, prefs(key TEXT PRIMARY KEY, value INTEGER
// NOT NULL), each write committed at once. A file that is not a valid store is moved aside to
// "<file>.corrupt-<UTC time>" with a warning, and a fresh store starts in its place.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefStore : public PrefStore {
 public:
  // Opens or creates the store; false with a message when even a fresh file cannot be made.
  static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, std::string& error);
  // $XDG_DATA_HOME/archer-arena/prefs.sqlite3, else ~/.local/share/archer-arena/prefs.sqlite3.
  static std::string DefaultPath();

  ~SqlitePrefStore() override;

  bool HasKey(std::string_view key) const override;
  int32_t ReadInt(std::string_view key) const override;
  void WriteInt(std::string_view key, int32_t value) override;
  std::map<std::string, int32_t> All() const override;

  const std::string& path() const { return path_; }

 private:
  SqlitePrefStore(sqlite3* db, std::string path, std::map<std::string, int32_t, std::less<>> values);

  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
  // Reads come from memory; every write also goes to the file at once.
  std::map<std::string, int32_t, std::less<>> values_;
};

}  // namespace platform

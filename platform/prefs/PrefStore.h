// The preference store: 32-bit integers under string keys, kept between runs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  // True when a value was ever written under key.
  virtual bool HasKey(std::string_view key) const = 0;
  // The stored value; 0 when the key is absent.
  virtual int32_t ReadInt(std::string_view key) const = 0;
  // Creates or overwrites at once; later reads see it.
  virtual void WriteInt(std::string_view key, int32_t value) = 0;
  // Every key and value, sorted by key.
  virtual std::map<std::string, int32_t> All() const = 0;

  // Writes between BeginBatch and the matching EndBatch reach permanent storage together or not
  // at all. Batches nest; only the outermost one commits. Use PrefBatch rather than these.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  // True once a write could not be saved (the disk is full, the file went away...). The values
  // stay readable in memory for the rest of the run.
  virtual bool saveFailed() const { return false; }
};

// One batch for the life of the object: a purchase, a win's reward, the sound switch.
class PrefBatch {
 public:
  explicit PrefBatch(PrefStore& store) : store_(store) { store_.BeginBatch(); }
  ~PrefBatch() { store_.EndBatch(); }
  PrefBatch(const PrefBatch&) = delete;
  PrefBatch& operator=(const PrefBatch&) = delete;

 private:
  PrefStore& store_;
};

// Keeps values in memory only; for tests.
class MemoryPrefStore : public PrefStore {
 public:
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  int32_t ReadInt(std::string_view key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void WriteInt(std::string_view key, int32_t value) override {
    values_.insert_or_assign(std::string(key), value);
    ++writes_;
    if (depth_ == 0) ++commits_;
  }
  std::map<std::string, int32_t> All() const override { return {values_.begin(), values_.end()}; }
  void BeginBatch() override {
    if (depth_++ == 0) batchWrites_ = writes_;
  }
  void EndBatch() override {
    if (--depth_ == 0 && writes_ > batchWrites_) ++commits_;
  }
  int writeCount() const { return writes_; }
  // How many separate commits a file store would have made: one per write outside a batch, one
  // per outermost batch that wrote anything.
  int commitCount() const { return commits_; }

 private:
  std::map<std::string, int32_t, std::less<>> values_;
  int writes_ = 0;
  int commits_ = 0;
  int depth_ = 0;
  int batchWrites_ = 0;
};

}  // namespace platform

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
  }
  std::map<std::string, int32_t> All() const override { return {values_.begin(), values_.end()}; }
  int writeCount() const { return writes_; }

 private:
  std::map<std::string, int32_t, std::less<>> values_;
  int writes_ = 0;
};

}  // namespace platform

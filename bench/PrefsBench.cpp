// What a save costs the frame that makes it: one write, and the six writes of a purchase in one
// batch, on the SQLite store in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
  TempStore() {
    dir = fs::temp_directory_path() / ("archer-bench-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    store = platform::SqlitePrefStore::Open((dir / "prefs.sqlite3").string(), error);
  }
  ~TempStore() {
    store.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<platform::SqlitePrefStore> store;
};

void BM_PrefStoreOneWrite(benchmark::State& state) {
  TempStore t;
  int32_t value = 0;
  for (auto _ : state) t.store->WriteInt("SoundEnable", ++value & 1);
}
BENCHMARK(BM_PrefStoreOneWrite)->Unit(benchmark::kMicrosecond);

void BM_PrefStorePurchaseBatch(benchmark::State& state) {
  TempStore t;
  int32_t value = 0;
  for (auto _ : state) {
    platform::PrefBatch batch(*t.store);
    ++value;
    for (const char* key : {"DamageArrow", "StepDamageUp", "BossHP", "StepBoostHp", "Coins", "LevelDamage"}) {
      t.store->WriteInt(key, value);
    }
  }
}
BENCHMARK(BM_PrefStorePurchaseBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

// A hash of what a run leaves behind: every stored value, the boss's, the hero's and each
// warrior's health, and where every object stands to the centimetre. A recording writes it at
// its end and a replay compares its own against it; the recorded-fight test pins one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class PrefStore;
class Scene;
}  // namespace platform

namespace app {

class StateHash {
 public:
  // Mixes the eight bytes of v (FNV-1a).
  void Mix(int64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) value_ = (value_ ^ static_cast<uint64_t>(v & 0xff)) * 1099511628211ull;
  }
  void MixPrefs(const platform::PrefStore& prefs);
  // The healths, then every object's position.
  void MixScene(platform::Scene& scene);
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 1469598103934665603ull;
};

// The whole state: the store, then the scene.
uint64_t HashState(const platform::PrefStore& prefs, platform::Scene& scene);

// 16 lower-case hex digits, the way a recording writes a hash.
std::string HashText(uint64_t hash);

}  // namespace app

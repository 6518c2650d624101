#include "game/flow/PrefKeys.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

namespace game {

const PrefKey& FindPrefKey(std::string_view key) {
  for (const PrefKey& k : kPrefKeys) {
    if (key == k.name) return k;
  }
  ARCHER_ASSERT(false, "unknown preference key");
  return kPrefKeys[0];
}

void EnsureDefault(platform::PrefStore& prefs, std::string_view key) {
  const PrefKey& k = FindPrefKey(key);
  ARCHER_ASSERT(!k.defaultFromScene, "this key's default comes from the scene");
  EnsureDefault(prefs, key, k.defaultValue);
}

void EnsureDefault(platform::PrefStore& prefs, std::string_view key, int32_t value) {
  if (!prefs.HasKey(key)) prefs.WriteInt(key, value);
}

}  // namespace game

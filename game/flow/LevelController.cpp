/*
 * Start first repairs the saved index and copies it into numberOfLevel, then applies that entry's
 * scenery, render settings and palette. ChangeLevel writes only to the store, so the arena on
 * screen stays as it is until a LevelController starts again and reads the new value.
 */
#include "game/flow/LevelController.h"

#include "game/flow/PrefKeys.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/RenderSettings.h"

namespace game {

void LevelController::InitializationSave() {
  EnsureDefault(Prefs(), keys::kLevel);
  // An index past the list goes back to 0: with three levels a stored 3 becomes 0. An empty list
  // is skipped because its upper end would be -1.
  if (!levels.empty()) BringIntoRange(Prefs(), keys::kLevel, 0, static_cast<int32_t>(levels.size()) - 1);
  numberOfLevel = Prefs().ReadInt(keys::kLevel);
}

void LevelController::InitializationLevel() {
  // A stored level beyond the list (the list was shortened since) shows nothing new.
  if (numberOfLevel < 0 || numberOfLevel >= static_cast<int>(levels.size())) return;
  const Levels& r = levels[static_cast<size_t>(numberOfLevel)];
  if (platform::SceneObject* root = r.level.get()) {
    root->SetActive(true);
    // The scenery that just appeared is part of the walkable world: walk around it.
    if (auto* nav = platform::NavigationSystem::Of(scene())) nav->Build();
  }
  auto& settings = platform::RenderSettings::Of(scene()).values;
  settings.fog = true;
  settings.skybox = r.skybox;
  settings.fogColor = r.fogColor;
  settings.fogStartDistance = static_cast<float>(r.fogStart);
  settings.fogEndDistance = static_cast<float>(r.fodEnd);
  settings.reflectionIntensity = r.intensityMultiplier;
  settings.ambientColor = r.ambientColor;
  settings.sunColor = r.sunColor;
  settings.sunDirection = r.sunDirection;
  platform::ApplyPalette(r.palette);
}

void LevelController::ChangeLevel() {
  platform::PrefStore& prefs = Prefs();
  // The batch holds both writes together, so the step past the end is not saved on its own: with
  // three levels, 2 becomes 3 and then 0.
  platform::PrefBatch batch(prefs);
  prefs.WriteInt(keys::kLevel, SaturatedAdd(prefs.ReadInt(keys::kLevel), 1));
  if (prefs.ReadInt(keys::kLevel) >= static_cast<int>(levels.size())) prefs.WriteInt(keys::kLevel, 0);
}

}  // namespace game

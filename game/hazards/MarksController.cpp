/*
 * Spawns a mark after a delay, then on each update moves it onto the line from the camera to the
 * chosen boss part and turns it to the camera. SpawnMark picks the part's index and MovementMark
 * follows it; both look up the record of the boss's current skin afresh, so a change of skin
 * counts at once.
 */
#include "game/hazards/MarksController.h"

#include "game/boss/BossController.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::Vec3;

// A skin without a record would get no marks, as Record returns nullptr for it and SpawnMark then
// gives up.
std::string MarksController::Validate(const platform::Registry&) const {
  for (const platform::SceneObject* root : scene().roots()) {
    const BossController* boss = root->GetComponentInChildren<BossController>();
    if (!boss || boss->otherSkinsBoss.size() == otherSkinsBosses.size()) continue;
    return "otherSkinsBosses: " + std::to_string(otherSkinsBosses.size()) + " records for the " +
           std::to_string(boss->otherSkinsBoss.size()) + " in otherSkinsBoss of " + boss->gameObject().Path() +
           "; the lists go by the same index";
  }
  return {};
}

void MarksController::Initialization() { _bossController = FindObjectOfType<BossController>(); }

// Without a boss the record of skin 0 is used.
const OtherSkinsBossParts* MarksController::Record() const {
  const BossController* boss = _bossController.get();
  const int skin = boss ? boss->skin : 0;
  if (skin < 0 || skin >= static_cast<int>(otherSkinsBosses.size())) return nullptr;
  return &otherSkinsBosses[static_cast<size_t>(skin)];
}

platform::Routine MarksController::SpawnFirstMarkCoroutine() {
  co_await platform::Wait(delayFirstMark);
  SpawnMark();
}

platform::Routine MarksController::SpawnMarkCoroutine() {
  co_await platform::Wait(delaySpawmMark);
  SpawnMark();
}

void MarksController::SpawnMark() {
  const OtherSkinsBossParts* r = Record();
  if (!r || r->bossPartsToMark.empty() || !markPrefab) return;
  randomPartsBoss = Rng().Range(0, static_cast<int>(r->bossPartsToMark.size()));
  // Where the last line of sight put the previous mark (the origin before the first).
  const Vec3 at = rayToCameraPos.origin + rayToCameraPos.direction * r->distanceToMark;
  mark = &Instantiate(*markPrefab, at, transform().rotation(), &gameObject());
}

void MarksController::MovementMark() {
  platform::SceneObject* m = mark.get();
  const OtherSkinsBossParts* r = Record();
  const platform::Camera* camera = _camera.get();
  // After a hit the mark is gone until the delayed spawn, so a destroyed one is normal here.
  if (!m || m->IsDestroyed() || !r || !camera) return;
  // The index was drawn from the skin current at the spawn; a later skin may list fewer parts, and
  // then the mark stays where it is.
  if (randomPartsBoss < 0 || randomPartsBoss >= static_cast<int>(r->bossPartsToMark.size())) return;
  const platform::SceneObject* part = r->bossPartsToMark[static_cast<size_t>(randomPartsBoss)].get();
  if (!part) return;
  const Vec3 c = camera->transform().position();
  rayToCameraPos = platform::Ray{c, platform::Normalize(part->transform().position() - c)};
  // At distance 10 a part 25 away has its mark 10 from the camera, so the mark keeps its size on
  // screen; a part nearer than 10 has it behind.
  m->transform().SetPosition(c + rayToCameraPos.direction * r->distanceToMark);
}

// Runs after MovementMark in Update, so the mark turns from its new position.
void MarksController::RotationMark() {
  platform::SceneObject* m = mark.get();
  const platform::Camera* camera = _camera.get();
  if (!m || m->IsDestroyed() || !camera) return;
  m->transform().LookAt(camera->transform().position());
}

}  // namespace game

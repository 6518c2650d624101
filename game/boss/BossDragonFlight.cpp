// The boss's dragon flight: its body flies to where the hero stood, and back.
#include "game/boss/BossController.h"

#include "game/Ragdoll.h"
#include "game/camera/CameraController.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/UIController.h"
#include "game/fx/FightEffects.h"
#include "game/hazards/AttackDragonController.h"
#include "game/hazards/MarksController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "game/warriors/BotController.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneHost.h"

#include <cmath>
#include <limits>

namespace game {

using platform::Vec3;

// ---------------------------------------------------------------- the dragon flight

void BossController::StartFlyDragon() {
  engine().audio().PlayOneShot(flySound.get());
  if (CameraController* rig = _cameraController.get()) rig->StartChangedPostionCameraDragonFly(rig->cameraTransformDragonFly);
}

void BossController::AttackDragon() {
  const HeroController* hero = _heroController.get();
  if (!hero || !effectDragonPrefab) return;
  platform::SceneObject& target =
      Instantiate(*effectDragonPrefab, hero->transform().position(), platform::Identity(), spellsPlacement.get());
  // The flight heads for the spawned spell and not for the hero, who may have moved on by the time
  // the body arrives.
  StartRoutine(FlyToTargetCoroutine(&target));
}

namespace {
// The squared distance below which two positions count as one for the flight.
bool Apart(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  // Squares are compared, which saves a root: 1e-10 stands for a distance of 0.00001.
  return glm::dot(d, d) >= 1e-10f;
}
}  // namespace

platform::Routine BossController::FlyToTargetCoroutine(platform::Ref<platform::SceneObject> target) {
  for (;;) {
    // Body and target are looked up again on each pass, since either may be gone after the wait
    // for the frame.
    platform::SceneObject* body = gameObject().GetChild(0);
    if (!target || !body) co_return;
    const Vec3 goal = target->transform().position();
    if (!Apart(body->transform().position(), goal)) {
      if (FightEffects* fx = FightEffects::Of(scene())) fx->Landed(goal, 2.5f);
      break;
    }
    // MoveTowards() stops at the goal instead of passing it, which lets the tiny distance in
    // Apart() end the loop. Speed 10 and a frame of 0.02 s move the body by 0.2.
    body->transform().SetPosition(platform::MoveTowards(body->transform().position(), goal, speedFly * Time().deltaTime));
    co_await platform::EndOfFrame();
  }
  co_await platform::Wait(0.5);
  // The spell may have been destroyed during the half second. Its collider is switched on only
  // after that pause, so the landing itself does not hit.
  if (!target) co_return;
  platform::SceneObject* first = target->GetChild(0);
  if (auto* spell = first ? first->GetComponent<AttackDragonController>() : nullptr) spell->EnableCollider();
}

platform::Routine BossController::FlyBackCoroutine() {
  for (;;) {
    platform::SceneObject* body = gameObject().GetChild(0);
    // Home is the boss's own position, which stays put while its first child flies.
    const Vec3 home = transform().position();
    if (!body || !Apart(body->transform().position(), home)) co_return;
    body->transform().SetPosition(platform::MoveTowards(body->transform().position(), home, speedFly * Time().deltaTime));
    co_await platform::EndOfFrame();
  }
}

void BossController::EndFlyDragon() {
  // Only the camera goes back here; the body returns through FlyBackCoroutine().
  if (CameraController* rig = _cameraController.get()) rig->StartChangedPostionCameraDragonFly(rig->cameraTransformGamePlay);
}

}  // namespace game

/*
 * Flies the hero's arrow and turns its first contact into damage, sound and effects. Start takes
 * the stored damage and finds the boss; each physics step then turns the nose and looks for a lost
 * arrow. A contact goes through ActionOnTrigger to GiveDamage, which sets isGiveDamage, and from
 * then on no contact deals damage. DestroyObjects fixes the arrow to what it hit, and timed
 * routines hide its effect and remove it.
 */
#include "game/hero/ArrowController.h"

#include "game/boss/BossController.h"
#include "game/camera/DamageTextBossController.h"
#include "game/flow/PrefKeys.h"
#include "game/fx/FightEffects.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneHost.h"
#include "platform/services/Haptics.h"

namespace game {

using platform::MaskMatchesLayer;
using platform::Vec3;

// Read once per arrow, in Start: a damage stored later counts only for arrows started after it.
void ArrowController::InitializationDamge() { damageArrow = Prefs().ReadInt(keys::kDamageArrow); }

void ArrowController::Initialization() {
  _rigidbody = GetComponent<platform::RigidBody>();
  _meshCollider = GetComponent<platform::MeshCollider>();
  _damageTextController = FindObjectOfType<DamageTextBossController>();
  _bossController = FindObjectOfType<BossController>();
}

void ArrowController::AddTorqueArrow() {
  platform::RigidBody* body = _rigidbody.get();
  if (!body || body->IsDestroyed()) return;
  const Vec3 f = transform().forward();
  const Vec3 v = body->velocity();
  const float speed = glm::length(v);
  if (speed <= 0.0f) return;
  // The cross product is the axis that turns the nose towards the velocity, and it grows with the
  // speed and the sine of the angle between them. At speed 20 and 30 degrees off it is 20 * 0.5 =
  // 10, times velocityMultiplier.
  body->AddTorque(glm::cross(f, v / speed) * speed * velocityMultiplier);
}

void ArrowController::RemoveIfLost() {
  if (isGiveDamage) return;  // stuck in what it hit: it goes after its own delay
  const bool fell = transform().position().y < removeBelowHeight;
  const bool tooLong = Time().time - loosedAt_ > static_cast<double>(flightLifetime);
  if (fell || tooLong) Destroy(gameObject());
}

// The layer of the other collider's own object.
int ArrowController::LayerOf(const platform::Contact& other) {
  const platform::Collider* c = other.collider.get();
  return c ? c->gameObject().layer : other.layer;
}

platform::SceneObject* ArrowController::ObjectOf(const platform::Contact& other) {
  platform::Collider* c = other.collider.get();
  return c ? &c->gameObject() : other.gameObject.get();
}

void ArrowController::ActionOnTrigger(const platform::Contact& other) {
  const int layer = LayerOf(other);
  const bool mark = MaskMatchesLayer(layerMaskMark, layer);
  // A first contact that is no mark deals single damage and sticks. A mark takes double but does
  // not hold the arrow, which has half a second left; if it meets a layer of layerMaskToDamage in
  // that time, it sticks there without dealing damage again.
  if (!isGiveDamage && !mark) {
    GiveDamage(other, 1);
    DestroyObjects(other);
  } else if (!isGiveDamage && mark) {
    StartRoutine(DestroyArrow(0.5f));
    StartRoutine(DestroyEffect(0.3f));
    GiveDamage(other, 2);
  } else if (isGiveDamage && MaskMatchesLayer(layerMaskToDamage, layer)) {
    DestroyObjects(other);
  }
}

void ArrowController::GiveDamage(const platform::Contact& other, int multiplierDamage) {
  if (Prefs().ReadInt(keys::kVibrationEnable) == 1) engine().haptics().PlayRigidImpact();
  isGiveDamage = true;
  const int layer = LayerOf(other);
  platform::SceneObject* hit = ObjectOf(other);
  const BossController* boss = hit ? hit->GetComponentInParent<BossController>() : nullptr;
  // A dead boss, or an object on this layer with no boss above it, falls through to the ground
  // sound unless it is also on a mark's layer.
  if (MaskMatchesLayer(layerMaskToDamage, layer) && boss && !boss->isDead) {
    ActionOnGiveDamage(multiplierDamage, false);
  } else if (MaskMatchesLayer(layerMaskMark, layer)) {
    ActionOnGiveDamage(multiplierDamage, true);
  } else {
    engine().audio().PlayOneShot(hitGroundSound.get());
  }
}

void ArrowController::ActionOnGiveDamage(int multiplierDamage, bool isMark) {
  const int damage = SaturatedMul(damageArrow, multiplierDamage);
  engine().audio().PlayOneShot((isMark ? hitMarkSound : hitBossSound).get());
  if (DamageTextBossController* numbers = _damageTextController.get()) numbers->SpawnObject(damage, isMark);
  if (BossController* boss = _bossController.get()) boss->GetDamage(damage);
  if (FightEffects* fx = FightEffects::Of(scene())) fx->ArrowHit(transform().TransformPoint(Vec3(0.0f, 0.0f, 0.45f)), isMark);
}

void ArrowController::DestroyObjects(const platform::Contact& other) {
  // Stops the half-second removal that a mark started; otherwise an arrow that went through a mark
  // into the boss would go before delayToDestroy was over.
  StopAllRoutines();
  platform::SceneObject* hit = ObjectOf(other);
  // Stuck in the boss, it rides on the model the boss wears: the boss's collider stays where the
  // boss stands while the model sways, falls at the boss's death or flies off as the dragon.
  if (const BossController* boss = hit ? hit->GetComponent<BossController>() : nullptr) {
    if (platform::SceneObject* model = boss->WornSkin()) hit = model;
  }
  if (hit) gameObject().SetParent(hit, true);
  // Without its collider and body the arrow is no longer moved by physics and can follow its new
  // parent.
  if (platform::MeshCollider* c = _meshCollider.get()) scene().Destroy(*c);
  if (platform::RigidBody* b = _rigidbody.get()) scene().Destroy(*b);
  StartRoutine(DestroyArrow(static_cast<float>(delayToDestroy)));
  StartRoutine(DestroyEffect(0.3f));
}

platform::Routine ArrowController::DestroyArrow(float delay) {
  co_await platform::Wait(delay);
  Destroy(gameObject());
}

platform::Routine ArrowController::DestroyEffect(float delay) {
  co_await platform::Wait(delay);
  if (platform::SceneObject* effect = gameObject().GetChild(0)) effect->SetActive(false);
}

}  // namespace game

/*
 * Runs the hero's health, his bow and his end, in defeat or victory. Attack accepts a touch and
 * starts the pose, StartAttack looses the arrow at the remembered point, and EndAttack frees the
 * hero for the next shot. GetDamage lowers the health at once, while a routine counts the slider
 * down after it and calls Death when the slider reaches zero. The stored health is read in Start
 * and written back only by IncreaseHp.
 */
#include "game/hero/HeroController.h"

#include "game/Ragdoll.h"
#include "game/camera/DamageTextHeroController.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/TutorialController.h"
#include "game/flow/UIController.h"
#include "game/fx/FightEffects.h"
#include "game/hero/HeroMovement.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/PointerInput.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::Vec3;

void HeroController::Describe(platform::ClassBuilder<HeroController>& c) {
  c.Field("healthPointHero", &HeroController::healthPointHero)
      .Field("attackDelay", &HeroController::attackDelay)
      .Field("canvas", &HeroController::canvas)
      .Field("_damageTextHeroController", &HeroController::_damageTextHeroController)
      .Field("healthPointSlider", &HeroController::healthPointSlider)
      .Field("layerMaskToDodge", &HeroController::layerMaskToDodge)
      .Field("spawnArrow", &HeroController::spawnArrow)
      .Field("arrowPrefab", &HeroController::arrowPrefab)
      .Field("speedArrow", &HeroController::speedArrow)
      .Field("multiplierDirection", &HeroController::multiplierDirection)
      .Field("ragdoll", &HeroController::ragdoll)
      .Field("_tutorialController", &HeroController::_tutorialController)
      .Field("hurtSound", &HeroController::hurtSound)
      .Field("downSound", &HeroController::downSound)
      .Operation("GetDamage", &HeroController::GetDamage)
      .Operation("IncreaseHp", &HeroController::IncreaseHp)
      .Operation("Win", &HeroController::Win)
      .Operation("SwitchAnimation", &HeroController::SwitchAnimation)
      .Operation("StartAttack", &HeroController::StartAttack)
      .Operation("EndAttack", &HeroController::EndAttack)
      .Operation("DodgeLeft", &HeroController::DodgeLeft)
      .Operation("DodgeEndLeft", &HeroController::DodgeEndLeft)
      .Operation("DodgeRight", &HeroController::DodgeRight)
      .Operation("DodgeEndRight", &HeroController::DodgeEndRight);
}

// The order matters: the slider takes its maximum from healthPointHero, which InitializationSave
// has just replaced with the stored value.
void HeroController::Start() {
  InitializationSave();
  Initialization();
  InitializationSlider();
}

void HeroController::InitializationSave() {
  EnsureDefault(Prefs(), keys::kHealthPointHero, healthPointHero);
  healthPointHero = Prefs().ReadInt(keys::kHealthPointHero);
}

void HeroController::Initialization() {
  isDodge = false;
  _navMeshAgent = GetComponent<platform::NavAgent>();
  _capsuleCollider = GetComponent<platform::CapsuleCollider>();
  _animator = GetComponent<platform::Animator>();
  _audioSource = GetComponent<platform::AudioSource>();
  _heroMovement = FindObjectOfType<HeroMovement>();
  _uiController = FindObjectOfType<UIController>();
  RagdollOff();
}

void HeroController::InitializationSlider() {
  if (platform::Slider* s = healthPointSlider.get()) {
    s->SetMaxValue(static_cast<float>(healthPointHero));
    s->SetValue(static_cast<float>(healthPointHero));
  }
}

void HeroController::Attack() {
  const UIController* ui = _uiController.get();
  const HeroMovement* movement = _heroMovement.get();
  // Two gates must both be open: isAttack falls when the attack ends or is dropped, isCanToAttack
  // rises when attackDelay has passed. A slow animation or a long delay can therefore each hold
  // back the next shot.
  if (!ui || !ui->isStartGame || !isCanToAttack || isAttack || !movement || !movement->isCloseToBoss) return;
  const platform::PointerInput& input = Input();
  // A held touch counts as well as a new one, so a finger left on the screen attacks again as soon
  // as the gates open.
  if ((!input.pressedThisFrame() && !input.held()) || input.pressOnWidget()) return;
  // The upper half attacks; the half is whole pixels, the remainder dropped.
  const float half = static_cast<float>(input.screenHeight() / 2);
  const platform::Vec2 p = input.position();
  // On a screen 1081 pixels high the half is 540: a touch at 540 does nothing, one at 541 attacks.
  if (!(p.y > half)) return;
  if (platform::AudioSource* sound = _audioSource.get()) {
    // A sound still playing is left to finish instead of starting over.
    if (!sound->isPlaying() && Prefs().ReadInt(keys::kSoundEnable) == 1) sound->Play();
  }
  if (Prefs().ReadInt(keys::kTutorialEnd) == 0) {
    if (TutorialController* tutorial = _tutorialController.get()) tutorial->EndTutorial();
  }
  isAttack = true;
  isCanToAttack = false;
  // Kept for StartAttack, which runs later: the arrow goes where the finger was when the attack
  // was accepted, even if it has moved since.
  mousePosition = Vec3(p.x, p.y, 0.0f);
  SwitchAnimation("Attack");
  StartRoutine(AttackDelayCoroutine());
}

// A dodge cannot turn into a shot: an attack asked for during one waits for it to end, and a side
// run asked for meanwhile clears the pose's attack. Such an attack never plays, so its end event
// never comes; it is dropped here, or the hero could not circle again.
void HeroController::DropUnplayedAttack() {
  if (!isAttack) return;
  // The attack is kept while its parameter is still set, since it is waiting its turn, and while
  // the Attack state plays, since its end is still to come.
  const platform::Animator* a = _animator.get();
  // Column 3 of the pose table is "isAttack".
  if (!a || poseParameters_[3].GetInteger(*a) != 0 || a->currentStateName() == "Attack") return;
  // isCanToAttack is left alone: the delay started with the dropped attack still has to run out.
  isAttack = false;
}

platform::Routine HeroController::AttackDelayCoroutine() {
  co_await platform::Wait(attackDelay);
  isCanToAttack = true;
}

void HeroController::StartAttack() {
  platform::Camera* camera = platform::Camera::Main(scene());
  if (!camera || !arrowPrefab || !spawnArrow) return;
  const platform::Ray ray = camera->ScreenPointToRay(platform::Vec2(mousePosition.x, mousePosition.y));
  const Vec3 from = spawnArrow->transform().position();
  const Vec3 aim = AimPoint(ray, arrowPrefab->layer);
  // The arrow leaves the bow for what the touched point shows, raised by the drop it will have
  // fallen on the way, so that it arrives where the finger was.
  const Vec3 toAim = aim - from;
  Vec3 direction = platform::Normalize(toAim);
  // The flight time is taken along the straight line to the aim. At distance 20 and speed 40 it is
  // 0.5 s; with gravity of 9.81 downwards the drop is 0.5 * 9.81 * 0.25, about 1.23, and the arrow
  // is aimed that much higher. A speed of zero skips this, as it would divide by zero.
  if (auto* physics = platform::PhysicsWorld::Of(scene()); physics && speedArrow > 0.0f) {
    const float flight = glm::length(toAim) / speedArrow;
    direction = platform::Normalize(toAim - physics->gravity() * (0.5f * flight * flight));
  }
  // Nose along the path from the start: the turning torque only keeps it there.
  platform::SceneObject& arrow = Instantiate(*arrowPrefab, from, platform::LookRotation(direction));
  if (auto* body = arrow.GetComponent<platform::RigidBody>()) body->SetVelocity(direction * speedArrow);
}

Vec3 HeroController::AimPoint(const platform::Ray& ray, int arrowLayer) const {
  // Used when there is no physics world or the ray meets nothing: a point along the camera's ray,
  // not along a line from the bow.
  const Vec3 fallback = ray.origin + ray.direction * static_cast<float>(multiplierDirection);
  auto* physics = platform::PhysicsWorld::Of(scene());
  if (!physics) return fallback;
  // The first thing along the ray that an arrow can hit: the boss, a mark, the ground.
  int32_t mask = 0;
  // Layers the arrow passes through are left out, so an object on one of them cannot catch the
  // aim. If it collides with layers 0 and 8 only, the mask is 1 + 256 = 257. The shift is unsigned
  // because layer 31 uses the top bit.
  for (int layer = 0; layer < 32; ++layer) {
    if (physics->LayersCollide(arrowLayer, layer)) mask |= static_cast<int32_t>(1u << layer);
  }
  const platform::Camera* camera = platform::Camera::Main(scene());
  const float reach = camera ? camera->farClipPlane : 1000.0f;
  platform::RaycastHit hit;
  if (!physics->Raycast(ray, reach, mask, hit)) return fallback;
  // A touched mark is aimed at through its middle, not at the rim the ray first meets.
  if (hit.collider && hit.collider->isTrigger) return hit.collider->transform().position();
  return hit.point;
}

void HeroController::EndAttack() {
  SwitchAnimation("Idle");
  isAttack = false;
}

// A pose changes only the columns that are not -1, so poses can add up. RunLeft and then Attack
// gives 0, 1, 0, 1, 0, 0: the side run stays set under the attack. A dodge leaves isAttack as it
// was, while Idle and the side runs clear it. An unknown name changes nothing.
void HeroController::SwitchAnimation(const std::string& nameAnimation) {
  platform::Animator* a = _animator.get();
  if (!a) return;
  // Each pose: isRun, isRunLeft, isRunRight, isAttack, isDodgeLeft, isDodgeRight; -1 leaves it.
  struct Pose {
    const char* name;
    int values[6];
  };
  static constexpr Pose kPoses[] = {
      {"Idle", {0, 0, 0, 0, 0, 0}},        {"Run", {1, -1, -1, -1, -1, -1}},    {"RunLeft", {0, 1, 0, 0, 0, 0}},
      {"RunRight", {0, 0, 1, 0, 0, 0}},    {"Attack", {-1, -1, -1, 1, -1, -1}}, {"DodgeLeft", {0, 1, 0, -1, 1, 0}},
      {"DodgeRight", {0, 0, 1, -1, 0, 1}},
  };
  for (const Pose& pose : kPoses) {
    if (nameAnimation != pose.name) continue;
    SetPose(*a, poseParameters_, pose.values);
    return;
  }
}

void HeroController::GetDamage(int damage) {
  // The canvas comes on with the first hit.
  if (isFirstDamage) {
    if (platform::Canvas* c = canvas.get()) c->gameObject().SetActive(true);
    isFirstDamage = false;
  }
  if (DamageTextHeroController* numbers = _damageTextHeroController.get()) numbers->SpawnObject(damage);
  // The health may go below zero here; the hero dies only when the slider's countdown gets there.
  healthPointHero -= damage;
  engine().audio().PlayOneShot(hurtSound.get());
  if (FightEffects* fx = FightEffects::Of(scene())) fx->HeroHurt(transform().position());
  StartRoutine(DecreaseSliderCoroutine());
}

platform::Routine HeroController::DecreaseSliderCoroutine() {
  platform::Slider* slider = healthPointSlider.get();
  if (!slider) co_return;
  // With the slider at 100 and a hit of 30, x runs from 100 down to 70, one point per wait. The
  // health is read again at each step, so a second hit during the countdown also lengthens this
  // one.
  for (float x = slider->value(); x >= static_cast<float>(healthPointHero); x -= 1.0f) {
    slider->SetValue(x);
    // Several steps or overlapping countdowns can get here at zero; isDead lets only the first one
    // through.
    if (slider->value() <= 0.0f) Death();
    co_await platform::Wait(0.01);
  }
}

void HeroController::Death() {
  if (isDead) return;
  if (UIController* ui = _uiController.get()) ui->LoseAction();
  RagdollOn();
  engine().audio().PlayOneShot(downSound.get());
  if (FightEffects* fx = FightEffects::Of(scene())) fx->HeroDown(gameObject());
  if (platform::Canvas* c = canvas.get()) c->gameObject().SetActive(false);
  // Movement, capsule, agent and animator all go off, or they would go on moving and posing a body
  // that now belongs to the ragdoll.
  if (HeroMovement* m = _heroMovement.get()) m->SetEnabled(false);
  if (auto* body = _capsuleCollider.get()) body->SetEnabled(false);
  if (auto* agent = _navMeshAgent.get()) agent->SetEnabled(false);
  if (auto* a = _animator.get()) a->SetEnabled(false);
  SetEnabled(false);
  isDead = true;
}

void HeroController::RagdollOn() { ReleaseRagdoll(ragdoll); }

void HeroController::RagdollOff() { HoldRagdoll(ragdoll); }

// Raises the maximum and fills the slider: 100 and an increase of 20 show 120 of 120. The sum is
// stored, so the next Start begins with it.
void HeroController::IncreaseHp(int increase) {
  healthPointHero = SaturatedAdd(healthPointHero, increase);
  InitializationSlider();
  Prefs().WriteInt(keys::kHealthPointHero, healthPointHero);
}

void HeroController::Win() {
  // Set before the hero is disabled. The animator stays on, unlike in Death, so that he can stand
  // in the idle pose.
  SwitchAnimation("Idle");
  if (platform::Canvas* c = canvas.get()) c->gameObject().SetActive(false);
  SetEnabled(false);
  if (HeroMovement* m = _heroMovement.get()) m->SetEnabled(false);
}

void HeroController::ActionOnColisionEnter(const platform::Contact& collision) {
  if (platform::MaskMatchesLayer(layerMaskToDodge, collision.layer)) isDodge = true;
}

// Repeats what the enter does because the exit clears the flag for every object: when the hero
// leaves one of two he touches, the contact with the other sets isDodge again.
void HeroController::ActionOnColisionStay(const platform::Contact& collision) {
  if (platform::MaskMatchesLayer(layerMaskToDodge, collision.layer)) isDodge = true;
}

void HeroController::ActionOnCollisionExit(const platform::Contact& collision) {
  if (platform::MaskMatchesLayer(layerMaskToDodge, collision.layer)) isDodge = false;
}

}  // namespace game

/*
 * Sets the boss up from the saved preferences, drains its health bar down to its death, and runs
 * its attacks on the hero. Set-up starts with the save, because the skin index read there picks
 * the record that the later steps use. The first warrior contact starts an attack on the warriors
 * and schedules the first one on the hero. From then on a hero attack goes through a turn, a
 * random draw, StartDelay() and a cool-down that leads to the next turn. Both kinds of attack
 * clear the same two animator parameters, so each request is also remembered and repeated from
 * LateUpdate() until the state machine takes it up.
 */
#include "game/boss/BossController.h"

#include <algorithm>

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
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace game {

using platform::Vec3;

// Ties text names to members for scene files and calls by name. A member can be renamed in C++
// freely, but its string has to stay the same as long as data refers to it.
void BossController::Describe(platform::ClassBuilder<BossController>& c) {
  c.Field("speedRotation", &BossController::speedRotation)
      .Field("minimumAngleToAttackPlayer", &BossController::minimumAngleToAttackPlayer)
      .Field("otherSkinsBoss", &BossController::otherSkinsBoss)
      .Field("layerMaskBot", &BossController::layerMaskBot)
      .Field("skins", &BossController::skins)
      .Field("bot", &BossController::bot)
      .Field("healthPointSlider", &BossController::healthPointSlider)
      .Field("canvas", &BossController::canvas)
      .Field("effectGolemFadeIn", &BossController::effectGolemFadeIn)
      .Field("positionEffectGolemFadeIn", &BossController::positionEffectGolemFadeIn)
      .Field("effectStonePrefab", &BossController::effectStonePrefab)
      .Field("countStone", &BossController::countStone)
      .Field("effectsPuddlePrefab", &BossController::effectsPuddlePrefab)
      .Field("countPuddle", &BossController::countPuddle)
      .Field("effectDragonPrefab", &BossController::effectDragonPrefab)
      .Field("spellsPlacement", &BossController::spellsPlacement)
      .Field("speedFly", &BossController::speedFly)
      .Field("hurtSound", &BossController::hurtSound)
      .Field("deathSound", &BossController::deathSound)
      .Field("flySound", &BossController::flySound)
      .Operation("InitializationSlider", &BossController::InitializationSlider)
      .Operation("InitializationBots", &BossController::InitializationBots)
      .Operation("RagdollOn", &BossController::RagdollOn)
      .Operation("RagdollOff", &BossController::RagdollOff)
      .Operation("GetDamage", &BossController::GetDamage)
      .Operation("DeathBot", &BossController::DeathBot)
      .Operation("StartDelay", &BossController::StartDelay)
      .Operation("SelectRandomAttackPlayer", &BossController::SelectRandomAttackPlayer)
      .Operation("RotationCoroutine", &BossController::RotationCoroutine)
      .Operation("ThrowOneStoneToPlayer", &BossController::ThrowOneStoneToPlayer)
      .Operation("ThrowManyStoneToPlayer", &BossController::ThrowManyStoneToPlayer)
      .Operation("SpawnPuddleOfDeath", &BossController::SpawnPuddleOfDeath)
      .Operation("CastFireRay", &BossController::CastFireRay)
      .Operation("SpawnGolemFadeIn", &BossController::SpawnGolemFadeIn)
      .Operation("StartFirstAttackPlayer", &BossController::StartFirstAttackPlayer)
      .Operation("SwitchAnimationAttackBotCoroutine", &BossController::SwitchAnimationAttackBotCoroutine)
      .Operation("GiveDamageToBot", &BossController::GiveDamageToBot)
      .Operation("StartAttackBot", &BossController::StartAttackBot)
      .Operation("EndAttackBot", &BossController::EndAttackBot)
      .Operation("StartFlyDragon", &BossController::StartFlyDragon)
      .Operation("AttackDragon", &BossController::AttackDragon)
      .Operation("FlyBackCoroutine", &BossController::FlyBackCoroutine)
      .Operation("EndFlyDragon", &BossController::EndFlyDragon);
}

std::string BossController::Validate(const platform::Registry&) const {
  // Every skin has its record and its model at the same index; the code relies on both.
  if (otherSkinsBoss.empty()) return "otherSkinsBoss: the boss has no skin record";
  // With 3 models and 2 records, skin index 2 would have a model but Record() would read past the
  // end of the list.
  if (skins.size() != otherSkinsBoss.size()) {
    return "skins: " + std::to_string(skins.size()) + " skin models for " + std::to_string(otherSkinsBoss.size()) +
           " records in otherSkinsBoss; the lists go by the same index";
  }
  return {};
}

void BossController::Start() {
  InitializationSave();
  // Needs the skin index already set, since it ends by holding that skin's ragdoll. It also finds
  // the animator that InitializationAnimation() fills in two steps later.
  Initialization();
  InitializationSlider();
  InitializationAnimation();
  InitializationSkin();
  InitializationBots();
}

void BossController::InitializationSave() {
  platform::PrefStore& prefs = Prefs();
  EnsureDefault(prefs, keys::kSkinBoss);
  EnsureDefault(prefs, keys::kBossHP);
  EnsureDefault(prefs, keys::kCycleSkin);
  // A saved skin past the last record starts the round again one tier up: with 3 records, skin 3
  // becomes 0 and tier 1 becomes 2.
  if (prefs.ReadInt(keys::kSkinBoss) >= static_cast<int>(otherSkinsBoss.size())) {
    prefs.WriteInt(keys::kSkinBoss, 0);
    prefs.WriteInt(keys::kCycleSkin, SaturatedAdd(prefs.ReadInt(keys::kCycleSkin), 1));
  }
  // The tier wraps against the first record, whichever skin is about to be worn (Validate ensures
  // there is one).
  const int steps = static_cast<int>(otherSkinsBoss[0].progressions.size());
  // With 2 steps, tier 2 goes back to 0. With no steps at all, a tier of 0 or more is stored as 0,
  // and InitializationSkin() then finds no step to put on.
  if (prefs.ReadInt(keys::kCycleSkin) >= steps) prefs.WriteInt(keys::kCycleSkin, 0);
  healthPointBoss = prefs.ReadInt(keys::kBossHP);
  skin = prefs.ReadInt(keys::kSkinBoss);
}

// The lookups may find nothing, so the methods that use these references test them first.
void BossController::Initialization() {
  _capsuleCollider = GetComponent<platform::CapsuleCollider>();
  _animator = GetComponent<platform::Animator>();
  _heroController = FindObjectOfType<HeroController>();
  _uIController = FindObjectOfType<UIController>();
  _heroMovement = FindObjectOfType<HeroMovement>();
  _cameraController = FindObjectOfType<CameraController>();
  _marksController = FindObjectOfType<MarksController>();
  RagdollOff();
}

// Touches only the limbs of the worn skin; the ragdolls in the other records are left alone.
void BossController::RagdollOff() { HoldRagdoll(Record().ragdoll); }

void BossController::RagdollOn() { ReleaseRagdoll(Record().ragdoll); }

void BossController::InitializationSlider() {
  // Reads the health again, so a call by name refills the boss itself as well as its bar.
  healthPointBoss = Prefs().ReadInt(keys::kBossHP);
  if (platform::Slider* s = healthPointSlider.get()) {
    s->SetMaxValue(static_cast<float>(healthPointBoss));
    s->SetValue(static_cast<float>(healthPointBoss));
  }
}

void BossController::InitializationAnimation() {
  OtherSkinsBoss& r = Record();
  if (platform::Animator* a = _animator.get()) {
    a->SetAvatar(r.avatar.get());
    a->SetController(r.animatorController.get());
  }
  ResetAnimationAttackBot();
  ResetAnimationAttackPlayer();
}

// Puts the attack numbers 0 to count - 1 in the pool: a count of 3 gives 0, 1, 2. They are
// appended, so the pool should be empty beforehand if each number is to occur once.
void BossController::ResetAnimationAttackBot() {
  OtherSkinsBoss& r = Record();
  for (int i = 0; i < r.allAnimationAttackToBot; ++i) r.randomAttackToBot.push_back(i);
}

// The same refill for attacks on the hero. Draws remove numbers from the pool, so one filling of 4
// attacks gives each of them once in 4 draws, in random order.
void BossController::ResetAnimationAttackPlayer() {
  OtherSkinsBoss& r = Record();
  for (int i = 0; i < r.allAnimationAttackToPlayer; ++i) r.randomAttackToPlayer.push_back(i);
}

void BossController::InitializationSkin() {
  if (skin < 0 || skin >= static_cast<int>(skins.size())) return;
  if (platform::SceneObject* model = skins[static_cast<size_t>(skin)].get()) model->SetActive(true);
  platform::ApplyPalette(Record().palette);
  if (!Record().isNeedProgressionSkin) return;
  const int c = Prefs().ReadInt(keys::kCycleSkin);
  // The tier was wrapped against the first record, and this skin may have fewer steps: tier 2 with
  // only 2 steps here puts no step on.
  if (c < 0 || c >= static_cast<int>(Record().progressions.size())) return;
  const Progression& step = Record().progressions[static_cast<size_t>(c)];
  for (const auto& renderer : step.progressionObject) {
    platform::SkinnedMeshRenderer* r = renderer.get();
    if (!r) continue;
    r->gameObject().SetActive(true);
    r->material = step.changeMaterial;
  }
}

void BossController::InitializationBots() {
  bot.clear();
  // The clamp comes before the cast because a negative count would turn into a huge size. The
  // slots start empty, and their number limits how many warriors DetectBots() can store.
  bot.resize(static_cast<size_t>(std::clamp(Prefs().ReadInt(keys::kNumberOfBots), 0, kMaxNumberOfBots)));
}

void BossController::SetRotationCanvas() {
  HeroController* hero = _heroController.get();
  platform::Canvas* c = canvas.get();
  if (!hero || !c) return;
  // Only the yaw is taken, so the bar turns with the hero but does not tilt: a hero turned by 90
  // degrees gives the canvas (0, 90, 0).
  const float yaw = hero->transform().eulerAngles().y;
  c->transform().SetRotation(platform::Euler(0.0f, yaw, 0.0f));
}

void BossController::DeathBot() {
  // Erasing the head moves the next warrior to the front, where GiveDamageToBot() will strike it,
  // and leaves the list one slot shorter.
  if (!bot.empty()) bot.erase(bot.begin());
}

// The health drops at once, but the boss dies only when a drain brings the bar to zero. Until then
// further hits still count, play the sound and start drains of their own.
void BossController::GetDamage(int damage) {
  const HeroController* hero = _heroController.get();
  if ((hero && hero->isDead) || isDead) return;
  // The value is widened before the minus, because negating the lowest int would overflow.
  healthPointBoss = SaturatedAdd(healthPointBoss, -static_cast<int64_t>(damage));
  engine().audio().PlayOneShot(hurtSound.get());
  StartRoutine(DecreaseSliderCoroutine());
}

platform::Routine BossController::DecreaseSliderCoroutine() {
  platform::Slider* slider = healthPointSlider.get();
  if (!slider) co_return;
  float i = slider->value();
  // With the bar at 100, health at 90 and an arrow damage of 25, the step is 5: the bar is set to
  // 100, 95 and 90, and the loop ends at 85. An arrow damage of 4 divides to 0 and is raised to 1.
  while (i >= static_cast<float>(healthPointBoss)) {
    slider->SetValue(i);
    if (slider->value() <= 0.0f) {
      // Death stops every routine of the boss, this one too.
      Death();
      co_return;
    }
    co_await platform::Wait(0.01);
    // At least one point a tick, so that the bar always reaches the health.
    i -= static_cast<float>(std::max(1, Prefs().ReadInt(keys::kDamageArrow) / 5));
  }
}

void BossController::Death() {
  if (UIController* ui = _uIController.get()) ui->WinAction();
  engine().audio().PlayOneShot(deathSound.get());
  SwitchActionBoss(4);
  if (FightEffects* fx = FightEffects::Of(scene())) fx->BossDown(transform().position());
  StopAllRoutines();
  if (platform::CapsuleCollider* body = _capsuleCollider.get()) scene().Destroy(*body);
  if (platform::Canvas* c = canvas.get()) c->gameObject().SetActive(false);
  // With the routines stopped and this flag up, no drain is left and GetDamage() starts no new
  // one, so Death() is not entered again.
  isDead = true;
  // Action 4 cleared the animator's attack numbers but not the remembered requests, so
  // KeepRequests() must not run after this point or it would ask for an attack again.
  SetEnabled(false);
}

}  // namespace game

namespace game {

// ---------------------------------------------------------------- against the hero

void BossController::ActionOnCollisition(const platform::Contact& collision) {
  // Only the warriors' layer engages the boss.
  if (!platform::MaskMatchesLayer(layerMaskBot, collision.layer)) return;
  // Each warrior contact refreshes the list, while only the first one goes on to start the attacks
  // below.
  DetectBots();
  if (!isFirstAttack) return;
  if (MarksController* marks = _marksController.get()) marks->SpawnMarkFirst();
  Invoke<&BossController::StartFirstAttackPlayer>(Record().delayBetweenFirstAttackToPlayer);
  SwitchActionBoss(1);
  isFirstAttack = false;
}

void BossController::StartFirstAttackPlayer() {
  // The call was set at the first warrior's contact; a boss killed since then makes no attack
  // (death stops its routines, not the calls it has set).
  if (isDead) return;
  // Has to be set before action 2, which does nothing without it.
  isCanToAttackPlayer = true;
  SwitchActionBoss(2);
}

// Actions 1 and 2 start an attack on the warriors or on the hero. Actions 3 and 4 clear both
// attack numbers, and 4 also tells the state machine of the death. The remembered requests stay as
// they are, which lets KeepRequests() restore a number cleared here. Other values do nothing.
void BossController::SwitchActionBoss(int numberOfACtion) {
  platform::Animator* a = _animator.get();
  switch (numberOfACtion) {
    case 1: StartRoutine(SwitchAnimationAttackBotCoroutine()); break;
    case 2: SwichAnimationAttackPlayer(); break;
    case 3:
    case 4:
      if (a) {
        heroRequest_.parameter.SetInteger(*a, -1);
        botRequest_.parameter.SetInteger(*a, -1);
        if (numberOfACtion == 4) isDeadParameter_.SetBool(*a, true);
      }
      break;
    default: break;
  }
}

void BossController::SwichAnimationAttackPlayer() {
  if (!isCanToAttackPlayer) return;
  // The permission is used up here and comes back after the cool-down, so a second call during a
  // turn or an attack starts nothing.
  isCanToAttackPlayer = false;
  StartRoutine(RotationCoroutine());
}

platform::Routine BossController::RotationCoroutine() {
  // The largest float makes the loop run at least once, so that SetRotation() measures the real
  // angle.
  angleToTarget = std::numeric_limits<float>::max();
  turning_ = true;
  // With a minimum of 5 and measured angles of 40, 12 and 4 degrees, the loop makes three passes
  // and then draws an attack.
  while (angleToTarget >= minimumAngleToAttackPlayer) {
    // Repeated on every pass, so that a number set by the warrior attack in the meantime does not
    // start a clip during the turn.
    SwitchActionBoss(3);
    SetRotation();
    co_await platform::EndOfFrame();
  }
  turning_ = false;
  SelectRandomAttackPlayer();
  co_await platform::NextFrame();
}

void BossController::SetRotation() {
  const HeroController* hero = _heroController.get();
  if (!hero) return;
  const Vec3 d = hero->transform().position() - transform().position();
  const platform::Quat target = platform::LookRotation(d);
  const platform::Quat q = transform().rotation();
  // Measured before this frame's step, so the loop in RotationCoroutine() sees the effect of a
  // step one pass later.
  angleToTarget = platform::Angle(q, target);
  // Turns by a share of what remains, so the turn slows as it nears the hero: speed 2 and a frame
  // of 0.02 s give a share of 0.04.
  transform().SetRotation(platform::Lerp(q, target, speedRotation * Time().deltaTime));
}

void BossController::SelectRandomAttackPlayer() {
  std::vector<int>& pool = Record().randomAttackToPlayer;
  if (!pool.empty()) {
    // The upper bound is left out of the draw: a pool of 3 gives index 0, 1 or 2.
    const int index = Rng().Range(0, static_cast<int>(pool.size()));
    if (platform::Animator* a = _animator.get()) heroRequest_.parameter.SetInteger(*a, pool[static_cast<size_t>(index)]);
    // Read before the erase, which shifts the later entries: index 1 in 0, 1, 2 asks for attack 1
    // and leaves 0, 2.
    heroRequest_.value = pool[static_cast<size_t>(index)];
    pool.erase(pool.begin() + index);
  }
  if (pool.empty()) ResetAnimationAttackPlayer();
}

void BossController::StartDelay() {
  // The attack is over: its number is cleared so that the state machine leaves the attack at the
  // clip's end and can take up a warrior attack during the cool-down.
  if (platform::Animator* a = _animator.get(); a && heroRequest_.value < 0) heroRequest_.parameter.SetInteger(*a, -1);
  // The cool-down starts even if the number was kept because a request is still waiting.
  StartRoutine(AttackDelayCoroutine());
}

void BossController::KeepRequests() {
  Keep(heroRequest_);
  // The turn holds the warrior attack back on every frame it runs; it is asked for after the turn.
  if (!turning_) Keep(botRequest_);
}

namespace {
// Whether a state's name is prefix followed by the number, without building the name each frame.
bool InState(std::string_view state, std::string_view prefix, int number) {
  if (state.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = state.substr(prefix.size());
  int value = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The digits must be used up to the end: for number 1, HeroAttack1 matches, while HeroAttack12
  // reads as 12 and HeroAttack1b stops too early. A bare HeroAttack has no digits and gives an
  // error.
  return error == std::errc() && end == digits.data() + digits.size() && value == number;
}
}  // namespace

void BossController::Keep(Request& request) {
  platform::Animator* a = _animator.get();
  // Nothing is pending, or there is no machine to ask. Otherwise a request for 2 that was cleared
  // to -1 is set to 2 again, until the state with that number is current.
  if (request.value < 0 || !a) return;
  if (InState(a->currentStateName(), request.statePrefix, request.value)) {
    request.value = -1;  // taken up: the clip plays to its end
  } else if (request.parameter.GetInteger(*a) != request.value) {
    request.parameter.SetInteger(*a, request.value);
  }
}

platform::Routine BossController::AttackDelayCoroutine() {
  co_await platform::Wait(Record().delayBetweenAttackToPlayer);
  isCanToAttackPlayer = true;
  const HeroController* hero = _heroController.get();
  // A hero with less than 1 health point ends the loop here, because no further turn is started.
  if (hero && hero->healthPointHero >= 1) SwitchActionBoss(2);
}

void BossController::ThrowOneStoneToPlayer() {
  const HeroController* hero = _heroController.get();
  if (!hero || !effectStonePrefab) return;
  Instantiate(*effectStonePrefab, hero->transform().position(), platform::Identity(), spellsPlacement.get());
}

void BossController::ThrowManyStoneToPlayer() { RandomSpawnSpell(countStone, effectStonePrefab.get()); }

void BossController::SpawnPuddleOfDeath() { RandomSpawnSpell(countPuddle, effectsPuddlePrefab.get()); }

void BossController::CastFireRay() {
  // The ray belongs to the worn skin's record; a skin without one casts nothing.
  platform::SceneObject* ray = Record().effectFireRayPrefab.get();
  if (ray) Instantiate(*ray, transform().position(), transform().rotation(), spellsPlacement.get());
}

void BossController::SpawnGolemFadeIn() {
  const platform::SceneObject* at = positionEffectGolemFadeIn.get();
  if (!effectGolemFadeIn || !at) return;
  Instantiate(*effectGolemFadeIn, at->transform().position(), transform().rotation(), spellsPlacement.get());
}

void BossController::RandomSpawnSpell(int count, platform::SceneObject* effectSpawn) {
  const HeroController* hero = _heroController.get();
  const HeroMovement* movement = _heroMovement.get();
  // A ring needs its angular step (countStone); without one there is no ring to place.
  if (count <= 0 || !effectSpawn || !hero || !movement || countStone == 0) return;
  // The ring lies around x = 0, z = 0 at the hero's height, with the hero's distance to the boss
  // as its radius.
  const float radius = movement->distanceToBoss;
  const float height = hero->transform().position().y;
  for (int i = 0; i < count; ++i) {
    // The step comes from countStone for puddles too: with countStone 8 the places are 45 degrees
    // apart, so 4 puddles take 0, 45, 90 and 135 degrees.
    const float angle = static_cast<float>(2 * i) * platform::kPi / static_cast<float>(countStone);
    // Whole offsets from -2 to 1, as the upper bound is left out; they keep the ring from looking
    // regular.
    const int jx = Rng().Range(-2, 2);
    const int jz = Rng().Range(-2, 2);
    const Vec3 p(std::sin(angle) * radius + static_cast<float>(jx), height, std::cos(angle) * radius + static_cast<float>(jz));
    Instantiate(*effectSpawn, p, platform::Identity(), spellsPlacement.get());
  }
}

}  // namespace game

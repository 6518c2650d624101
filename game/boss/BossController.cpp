#include "game/boss/BossController.h"

#include "game/camera/CameraController.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/UIController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "platform/prefs/PrefStore.h"

namespace game {

using platform::Vec3;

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
      .Operation("InitializationSlider", &BossController::InitializationSlider)
      .Operation("InitializationBots", &BossController::InitializationBots)
      .Operation("RagdollOn", &BossController::RagdollOn)
      .Operation("RagdollOff", &BossController::RagdollOff)
      .Operation("GetDamage", &BossController::GetDamage)
      .Operation("DeathBot", &BossController::DeathBot);
}

void BossController::Start() {
  InitializationSave();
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
  if (prefs.ReadInt(keys::kSkinBoss) >= static_cast<int>(otherSkinsBoss.size())) {
    prefs.WriteInt(keys::kSkinBoss, 0);
    prefs.WriteInt(keys::kCycleSkin, prefs.ReadInt(keys::kCycleSkin) + 1);
  }
  // The tier wraps against the first record, whichever skin is about to be worn.
  const int steps = otherSkinsBoss.empty() ? 0 : static_cast<int>(otherSkinsBoss[0].progressions.size());
  if (prefs.ReadInt(keys::kCycleSkin) >= steps) prefs.WriteInt(keys::kCycleSkin, 0);
  healthPointBoss = prefs.ReadInt(keys::kBossHP);
  skin = prefs.ReadInt(keys::kSkinBoss);
}

void BossController::Initialization() {
  _capsuleCollider = GetComponent<platform::CapsuleCollider>();
  _animator = GetComponent<platform::Animator>();
  _heroController = FindObjectOfType<HeroController>();
  _uIController = FindObjectOfType<UIController>();
  _heroMovement = FindObjectOfType<HeroMovement>();
  _cameraController = FindObjectOfType<CameraController>();
  RagdollOff();
}

void BossController::RagdollOff() {
  if (otherSkinsBoss.empty()) return;
  for (auto& body : Record().ragdoll) {
    if (body) body->SetKinematic(true);
  }
}

void BossController::RagdollOn() {
  if (otherSkinsBoss.empty()) return;
  for (auto& body : Record().ragdoll) {
    if (body) body->SetKinematic(false);
  }
}

void BossController::InitializationSlider() {
  healthPointBoss = Prefs().ReadInt(keys::kBossHP);
  if (platform::Slider* s = healthPointSlider.get()) {
    s->SetMaxValue(static_cast<float>(healthPointBoss));
    s->SetValue(static_cast<float>(healthPointBoss));
  }
}

void BossController::InitializationAnimation() {
  if (otherSkinsBoss.empty()) return;
  OtherSkinsBoss& r = Record();
  if (platform::Animator* a = _animator.get()) {
    a->SetAvatar(r.avatar.get());
    a->SetController(r.animatorController.get());
  }
  ResetAnimationAttackBot();
  ResetAnimationAttackPlayer();
}

void BossController::ResetAnimationAttackBot() {
  OtherSkinsBoss& r = Record();
  for (int i = 0; i < r.allAnimationAttackToBot; ++i) r.randomAttackToBot.push_back(i);
}

void BossController::ResetAnimationAttackPlayer() {
  OtherSkinsBoss& r = Record();
  for (int i = 0; i < r.allAnimationAttackToPlayer; ++i) r.randomAttackToPlayer.push_back(i);
}

void BossController::InitializationSkin() {
  if (skin < 0 || skin >= static_cast<int>(skins.size())) return;
  if (platform::SceneObject* model = skins[static_cast<size_t>(skin)].get()) model->SetActive(true);
  if (skin >= static_cast<int>(otherSkinsBoss.size()) || !Record().isNeedProgressionSkin) return;
  const int c = Prefs().ReadInt(keys::kCycleSkin);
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
  bot.resize(static_cast<size_t>(std::max(0, Prefs().ReadInt(keys::kNumberOfBots))));
}

void BossController::SetRotationCanvas() {
  HeroController* hero = _heroController.get();
  platform::Canvas* c = canvas.get();
  if (!hero || !c) return;
  const float yaw = hero->transform().eulerAngles().y;
  c->transform().SetRotation(platform::Euler(0.0f, yaw, 0.0f));
}

void BossController::DeathBot() {
  if (!bot.empty()) bot.erase(bot.begin());
}

void BossController::GetDamage(int damage) {
  const HeroController* hero = _heroController.get();
  if ((hero && hero->isDead) || isDead) return;
  healthPointBoss -= damage;
  StartRoutine(DecreaseSliderCoroutine());
}

platform::Routine BossController::DecreaseSliderCoroutine() {
  platform::Slider* slider = healthPointSlider.get();
  if (!slider) co_return;
  float i = slider->value();
  while (i >= static_cast<float>(healthPointBoss)) {
    slider->SetValue(i);
    if (slider->value() <= 0.0f) {
      // Death stops every routine of the boss, this one too.
      Death();
      co_return;
    }
    co_await platform::Wait(0.01);
    i -= static_cast<float>(Prefs().ReadInt(keys::kDamageArrow) / 5);
  }
}

void BossController::Death() {
  if (UIController* ui = _uIController.get()) ui->WinAction();
  if (platform::Animator* a = _animator.get()) {
    a->SetInteger("RandomAttackPlayer", -1);
    a->SetInteger("RandomAttack", -1);
    a->SetBool("isDead", true);
  }
  StopAllRoutines();
  if (platform::CapsuleCollider* body = _capsuleCollider.get()) scene().Destroy(*body);
  if (platform::Canvas* c = canvas.get()) c->gameObject().SetActive(false);
  isDead = true;
  SetEnabled(false);
}

}  // namespace game

/*
 * Turns fight events into particle bursts, a flash on the boss and a shake of the view. The event
 * methods send particles at once and may raise two levels, flashLeft_ and shake_; LateUpdate
 * lowers both by the frame's time and writes the result to the boss's renderers and the camera,
 * which Start has to find first.
 */
#include "game/fx/FightEffects.h"

#include <algorithm>
#include <cmath>

#include "game/boss/BossController.h"
#include "platform/core/PerlinNoise.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace game {

using platform::MeshRenderer;
using platform::ParticleEmitter;
using platform::Vec3;

namespace {

// Every mesh renderer in an object's tree, active or not (a boss's skins take turns).
void CollectRenderers(const platform::SceneObject& o, std::vector<platform::Ref<MeshRenderer>>& out) {
  for (const auto& c : o.components()) {
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) out.emplace_back(r);
  }
  for (const platform::SceneObject* child : o.children()) CollectRenderers(*child, out);
}

}  // namespace

void FightEffects::Describe(platform::ClassBuilder<FightEffects>& c) {
  c.Field("flashTime", &FightEffects::flashTime)
      .Field("flashColor", &FightEffects::flashColor)
      .Field("shakeMagnitude", &FightEffects::shakeMagnitude)
      .Field("shakeDecay", &FightEffects::shakeDecay)
      .Field("shakeFrequency", &FightEffects::shakeFrequency)
      .Field("markShake", &FightEffects::markShake)
      .Field("hurtShake", &FightEffects::hurtShake)
      .Field("fallShake", &FightEffects::fallShake)
      .Field("bossDownShake", &FightEffects::bossDownShake)
      .Field("landShake", &FightEffects::landShake)
      .Field("darkenFallen", &FightEffects::darkenFallen);
}

// Burst passes over a missing emitter in silence, so a misspelt effect name is reported here, the
// first one found missing.
std::string FightEffects::Validate(const platform::Registry&) const {
  for (const char* effect : kEffects) {
    if (!Emitter(effect)) return std::string("no ParticleEmitter with the effect \"") + effect + "\" on this object";
  }
  return {};
}

FightEffects* FightEffects::Of(const platform::Scene& scene) { return scene.FindObjectOfType<FightEffects>(); }

ParticleEmitter* FightEffects::Emitter(std::string_view effect) const {
  for (const auto& c : gameObject().components()) {
    auto* e = dynamic_cast<ParticleEmitter*>(c.get());
    if (e && e->effect == effect) return e;
  }
  return nullptr;
}

void FightEffects::Burst(std::string_view effect, Vec3 at, float scale) const {
  if (ParticleEmitter* e = Emitter(effect)) e->EmitAt(at, e->burst, scale);
}

void FightEffects::Start() {
  camera_ = platform::Camera::Main(scene());
  // Collected once, so renderers the boss gains later do not flash.
  if (const BossController* boss = FindObjectOfType<BossController>()) CollectRenderers(boss->gameObject(), boss_);
}

void FightEffects::ArrowHit(Vec3 at, bool mark) {
  if (mark) {
    Burst("markSparks", at);
    Burst("markRing", at);
    Shake(markShake);
  } else {
    Burst("hitSparks", at);
  }
  // A plain hit gives 0.6 * 0.12 = 0.072 s of flash, and as LateUpdate divides by the full
  // flashTime it also starts at about 60 percent brightness.
  Flash(mark ? 1.0f : 0.6f);
}

void FightEffects::Landed(Vec3 at, float scale) {
  Burst("dust", Vec3(at.x, 0.0f, at.z), scale);
  // A scale above 1 enlarges the dust only: at 3 the shake is still 0.3, at 0.5 it is 0.15.
  Shake(landShake * std::min(scale, 1.0f));
}

void FightEffects::HeroHurt(Vec3 at) {
  Burst("hurt", at + Vec3(0.0f, 1.0f, 0.0f));
  Shake(hurtShake);
}

void FightEffects::HeroDown(platform::SceneObject& hero) {
  const Vec3 at = hero.transform().position();
  Burst("dust", at, 1.5f);
  Burst("smoke", at);
  Shake(fallShake);
  std::vector<platform::Ref<MeshRenderer>> drawn;
  CollectRenderers(hero, drawn);
  for (const auto& r : drawn) {
    // Negative light darkens. LateUpdate writes only to the boss's renderers, so this stays on the
    // hero.
    if (MeshRenderer* m = r.get()) m->flash = platform::Color(-darkenFallen, -darkenFallen, -darkenFallen, 0.0f);
  }
}

void FightEffects::WarriorDown(Vec3 at) { Burst("dust", at, 0.7f); }

void FightEffects::BossDown(Vec3 at) {
  Burst("dust", at, 3.0f);
  Burst("smoke", at, 2.0f);
  Shake(bossDownShake);
}

// Hits add up to the cap: three mark hits at once make 1.05, held at 1, which a decay of 2.5 a
// second uses up in 0.4 s.
void FightEffects::Shake(float strength) { shake_ = std::min(1.0f, shake_ + strength); }

// The longer flash wins instead of adding, so a plain hit does not cut short a mark's flash.
void FightEffects::Flash(float share) { flashLeft_ = std::max(flashLeft_, flashTime * share); }

void FightEffects::LateUpdate() {
  const float dt = Time().deltaTime;
  // The flash: full light at the hit, gone after flashTime.
  if (flashLeft_ > 0.0f || flashShown_) {
    // The frame that brings this to 0 still runs the loop below with k = 0, which takes the last
    // light off the boss.
    flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    flashShown_ = flashLeft_ > 0.0f;
    const float k = flashTime > 0.0f ? flashLeft_ / flashTime : 0.0f;
    const platform::Color light = flashColor.ToColor() * k;
    for (const auto& r : boss_) {
      if (MeshRenderer* m = r.get()) m->flash = platform::Color(light.r, light.g, light.b, 0.0f);
    }
  }
  // The shake grows with the square of its strength, so that small hits stay small.
  shake_ = std::max(0.0f, shake_ - shakeDecay * dt);
  if (platform::Camera* camera = camera_.get()) {
    const float t = static_cast<float>(Time().time) * shakeFrequency;
    const float k = shake_ * shake_ * shakeMagnitude;
    // The noise lies in 0..1; about its middle the view moves both ways.
    const Vec3 wobble(platform::PerlinNoise(t, 0.5f) - 0.5f, platform::PerlinNoise(0.5f, t) - 0.5f, 0.0f);
    // Noise less 0.5 spans -0.5 to 0.5, so the factor 2 makes k the furthest move on each axis:
    // 0.3 at full strength, about 0.037 at 0.35.
    camera->viewShake = wobble * (2.0f * k);
  }
}

// Without this the last offset would stay on the camera once LateUpdate stops; shake_ itself is
// kept.
void FightEffects::OnDisable() {
  if (platform::Camera* camera = camera_.get()) camera->viewShake = Vec3(0.0f);
}

}  // namespace game

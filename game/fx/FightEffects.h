// The fight's feedback, which changes nothing in play: sparks where an arrow strikes (more and
// bigger through a mark), a flash on the boss's body, dust where stones, the dragon and the
// fallen land, a red puff where the hero is hurt, and a shake of the drawn view on the hits that
// matter. It sends from the particle emitters on its own object, found by their effect names, and
// moves only what is drawn (the camera's view shake, the renderers' flash): never the camera, the
// physics or the game's random numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color32.h"
#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class FightEffects : public platform::Behaviour {
 public:
  // The effects it sends, by the names their emitters carry on its object.
  static constexpr const char* kEffects[] = {"hitSparks", "markSparks", "markRing", "dust", "hurt", "smoke"};

  float flashTime = 0.12f;  // seconds the boss's flash fades over
  platform::Color32 flashColor{255, 230, 180, 255};
  float shakeMagnitude = 0.3f;   // metres the view moves at full strength
  float shakeDecay = 2.5f;       // strength lost a second
  float shakeFrequency = 16.0f;  // noise steps a second
  float markShake = 0.35f, hurtShake = 0.55f, fallShake = 0.8f, bossDownShake = 1.0f, landShake = 0.3f;
  float darkenFallen = 0.35f;  // how much darker the fallen hero is drawn

  static void Describe(platform::ClassBuilder<FightEffects>& c);
  std::string Validate(const platform::Registry&) const override;

  // The scene's effects, or nullptr in a scene without them.
  static FightEffects* Of(const platform::Scene& scene);

  void ArrowHit(platform::Vec3 at, bool mark);
  void Landed(platform::Vec3 at, float scale);
  void HeroHurt(platform::Vec3 at);
  void HeroDown(platform::SceneObject& hero);
  void WarriorDown(platform::Vec3 at);
  void BossDown(platform::Vec3 at);
  // Adds to the view's shake, up to full strength 1.
  void Shake(float strength);
  float shake() const { return shake_; }

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  platform::ParticleEmitter* Emitter(std::string_view effect) const;
  void Burst(std::string_view effect, platform::Vec3 at, float scale = 1.0f) const;
  void Flash(float share);

  std::vector<platform::Ref<platform::MeshRenderer>> boss_;
  platform::Ref<platform::Camera> camera_;
  float flashLeft_ = 0.0f;
  bool flashShown_ = false;
  float shake_ = 0.0f;
};

}  // namespace game

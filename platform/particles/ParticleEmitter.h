// Sends out particles from its object: a burst of `burst` particles when it plays, a stream of
// `rate` a second and `ratePerMetre` for each metre its object moves while it is emitting, for
// `duration` seconds (0: until it is disabled). Each particle starts in `area`, lives a lifetime
// picked in `lifetime`, leaves along `direction` (in the object's frame) within a cone of
// `spread` degrees at a speed picked in `speed`, falls with `gravity`, slows with `drag`, and goes
// from its start to its end size and colour over its life. It faces the camera, or lies flat on
// the ground (`flat`) lifted by `lift` so that it never fights the ground for depth. Particles
// outlive their emitter: a disabled or destroyed emitter stops sending, and what it sent fades
// out by itself; but those of an emitter `tiedToObject` go with it at once (a mark on the ground
// that means nothing once its object is gone).
#pragma once

#include <string>

#include "platform/core/Color32.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace platform {

class ParticleSystem;

class ParticleEmitter : public Behaviour {
 public:
  std::string effect;          // the name code looks an emitter up by, when it needs one
  bool playOnStart = true;     // burst and start the stream on the first frame
  int burst = 0;
  float rate = 0.0f;           // particles a second while emitting
  float ratePerMetre = 0.0f;   // particles per metre the object moves while emitting
  float duration = 0.0f;       // seconds the stream lasts; 0 while enabled
  Vec2 lifetime{1.0f, 1.0f};   // seconds, picked between the two
  Vec2 speed{0.0f, 0.0f};      // metres a second, picked between the two
  Vec3 direction{0.0f, 1.0f, 0.0f};
  float spread = 180.0f;       // half-angle of the cone, degrees (180: every way)
  Vec3 offset{0.0f};           // where particles start, in the object's frame
  Vec3 area{0.0f};             // anywhere in a box this size about offset, in the object's frame
  float startSize = 0.3f, endSize = 0.3f;  // metres across
  Color32 startColor{255, 255, 255, 255};
  Color32 endColor{255, 255, 255, 0};
  float gravity = 0.0f;        // metres a second squared, downward
  float drag = 0.0f;           // share of the speed lost a second
  std::string shape = "dot";   // "dot" (soft round) or "ring"
  bool flat = false;           // lies on the ground instead of facing the camera
  bool glow = false;           // adds light instead of covering what is behind
  float lift = 0.03f;          // metres above the object for flat particles
  bool tiedToObject = false;   // its particles go when it is disabled or destroyed

  static void Describe(ClassBuilder<ParticleEmitter>& c);
  std::string Validate(const Registry&) const override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Bursts `burst` particles and starts the stream again.
  void Play();
  // Stops the stream; what is out fades by itself.
  void Stop() { emitting_ = false; }
  bool emitting() const { return emitting_; }
  // Sends count particles from a point in the world (the emitter's own look), scaled in size
  // and speed by scale; the object does not move. Nothing happens when the pool is full.
  void EmitAt(Vec3 world, int count, float scale = 1.0f);
  // Sends count particles from the object.
  void Emit(int count) { EmitAt(Origin(), count); }

  // The system's stream step: the particles this frame of dt seconds has earned.
  void Stream(float dt);

 private:
  Vec3 Origin() const;
  ParticleSystem* system_ = nullptr;
  bool emitting_ = false;
  float streamed_ = 0.0f;    // seconds the stream has run
  float owed_ = 0.0f;        // fractions of particles carried to the next frame
  Vec3 lastOrigin_{0.0f};
};

}  // namespace platform

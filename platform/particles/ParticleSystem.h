// Every particle of a scene in one pool of fixed capacity, reserved when the scene is made, so
// that a fight allocates nothing for its particles once it runs. Each frame the particles age,
// move and fade by the game's frame time (a paused game holds them still), the dead ones give
// their place to new ones, and the emitters' streams send what they owe. Its random numbers are
// its own stream: particles never change what the game draws from the engine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Vector.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

class ParticleEmitter;

enum class ParticleShape : uint8_t { Dot, Ring };

// One live particle: where it is and how it changes until its life ends.
struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 0.3f, endSize = 0.3f;
  Color startColor{1.0f}, endColor{1.0f};
  float gravity = 0.0f;
  float drag = 0.0f;
  ParticleShape shape = ParticleShape::Dot;
  bool flat = false;
  bool glow = false;
  const ParticleEmitter* owner = nullptr;  // the emitter it goes with (tiedToObject), if any

  float Life() const { return lifetime > 0.0f ? Clamp01(age / lifetime) : 1.0f; }
  float Size() const { return startSize + (endSize - startSize) * Life(); }
  Color Tint() const { return startColor + (endColor - startColor) * Life(); }
};

class ParticleSystem : public SceneSystem {
 public:
  static constexpr size_t kDefaultCapacity = 4096;
  explicit ParticleSystem(size_t capacity = kDefaultCapacity, uint64_t seed = 0x5eed'f00dull);

  // The particles that can be alive at once.
  size_t capacity() const { return particles_.capacity(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Particles refused since the scene began because the pool was full.
  size_t dropped() const { return dropped_; }

  // A new particle, or nullptr when the pool is full.
  Particle* Spawn();
  Random& random() { return random_; }

  void Add(ParticleEmitter* emitter) { emitters_.push_back(emitter); }
  void Remove(ParticleEmitter* emitter);
  // Takes away at once the live particles that belong to emitter.
  void Drop(const ParticleEmitter* emitter);
  // The first enabled emitter named effect, or nullptr.
  ParticleEmitter* Find(std::string_view effect) const;

  // Ages and moves every particle by dt seconds, then streams the emitters.
  void Advance(float dt);
  void Animate(float dt) override { Advance(dt); }

  float groundHeight = 0.0f;  // falling particles come to rest here

 private:
  std::vector<Particle> particles_;
  std::vector<ParticleEmitter*> emitters_;
  Random random_;
  size_t dropped_ = 0;
};

}  // namespace platform

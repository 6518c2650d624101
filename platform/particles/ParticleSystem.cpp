#include "platform/particles/ParticleSystem.h"

#include <algorithm>

#include "platform/particles/ParticleEmitter.h"

namespace platform {

ParticleSystem::ParticleSystem(size_t capacity, uint64_t seed) : random_(seed) {
  particles_.reserve(capacity);
  emitters_.reserve(256);
}

Particle* ParticleSystem::Spawn() {
  if (particles_.size() == particles_.capacity()) {
    ++dropped_;
    return nullptr;
  }
  return &particles_.emplace_back();
}

void ParticleSystem::Remove(ParticleEmitter* emitter) { std::erase(emitters_, emitter); }

void ParticleSystem::Drop(const ParticleEmitter* emitter) {
  std::erase_if(particles_, [emitter](const Particle& p) { return p.owner == emitter; });
}

ParticleEmitter* ParticleSystem::Find(std::string_view effect) const {
  for (ParticleEmitter* e : emitters_) {
    if (e->effect == effect) return e;
  }
  return nullptr;
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f) return;
  // A dead particle takes the last one's place: the pool stays packed and never reallocates.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= p.gravity * dt;
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
    // Falling particles come to rest on the ground instead of sinking through it.
    if (p.gravity > 0.0f && p.position.y < groundHeight) {
      p.position.y = groundHeight;
      p.velocity = Vec3(0.0f);
    }
    ++i;
  }
  for (ParticleEmitter* e : emitters_) e->Stream(dt);
}

}  // namespace platform

/*
 * Turns an emitter's settings into particles taken from the scene's ParticleSystem. Enabling joins
 * that system and disabling leaves it; in between, Play sends the burst and resets the stream, and
 * Stream adds what each frame has earned. Both routes end in EmitAt, which picks the random start,
 * direction, speed and lifetime of each particle. The stream's state (emitting_, streamed_, owed_,
 * lastOrigin_) carries over between frames, and Play must set it before Stream has anything to do.
 */
#include "platform/particles/ParticleEmitter.h"

#include <cmath>

#include "platform/particles/ParticleSystem.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace platform {

void ParticleEmitter::Describe(ClassBuilder<ParticleEmitter>& c) {
  c.Field("effect", &ParticleEmitter::effect)
      .Field("playOnStart", &ParticleEmitter::playOnStart)
      .Field("burst", &ParticleEmitter::burst)
      .Field("rate", &ParticleEmitter::rate)
      .Field("ratePerMetre", &ParticleEmitter::ratePerMetre)
      .Field("duration", &ParticleEmitter::duration)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("speed", &ParticleEmitter::speed)
      .Field("direction", &ParticleEmitter::direction)
      .Field("spread", &ParticleEmitter::spread)
      .Field("offset", &ParticleEmitter::offset)
      .Field("area", &ParticleEmitter::area)
      .Field("startSize", &ParticleEmitter::startSize)
      .Field("endSize", &ParticleEmitter::endSize)
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("endColor", &ParticleEmitter::endColor)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("drag", &ParticleEmitter::drag)
      .Field("shape", &ParticleEmitter::shape)
      .Field("flat", &ParticleEmitter::flat)
      .Field("glow", &ParticleEmitter::glow)
      .Field("lift", &ParticleEmitter::lift)
      .Field("tiedToObject", &ParticleEmitter::tiedToObject)
      .Operation("Play", &ParticleEmitter::Play)
      .Operation("Stop", &ParticleEmitter::Stop);
}

// Returns the first problem found as text, or an empty string when the settings are usable. Equal
// ends of a range pass, so a lifetime of 1 to 1 is a fixed second.
std::string ParticleEmitter::Validate(const Registry&) const {
  if (shape != "dot" && shape != "ring") return "unknown particle shape \"" + shape + "\" (dot or ring)";
  if (burst < 0 || rate < 0.0f || ratePerMetre < 0.0f || duration < 0.0f) {
    return "burst, rate, ratePerMetre and duration cannot be negative";
  }
  if (lifetime.x <= 0.0f || lifetime.y < lifetime.x) return "lifetime needs 0 < first <= second";
  // Only the order is checked: a negative speed is accepted and sends particles backwards along
  // their direction.
  if (speed.y < speed.x) return "speed needs first <= second";
  return {};
}

// The pointer stays null in a scene without a ParticleSystem, and EmitAt then does nothing.
void ParticleEmitter::OnEnable() {
  system_ = scene().GetSystem<ParticleSystem>();
  if (system_) system_->Add(this);
}

void ParticleEmitter::OnDisable() {
  // Tied particles carry a raw pointer to this emitter as their owner, so they are dropped while
  // system_ is still set and before the emitter can go away.
  if (system_ && tiedToObject) system_->Drop(this);
  if (system_) system_->Remove(this);
  system_ = nullptr;
  // Enabling again does not resume the stream by itself; that takes another Play.
  emitting_ = false;
}

void ParticleEmitter::Start() {
  if (playOnStart) Play();
}

void ParticleEmitter::Play() {
  // With both rates at zero there is no stream, but the burst below is still sent.
  emitting_ = rate > 0.0f || ratePerMetre > 0.0f;
  streamed_ = 0.0f;
  owed_ = 0.0f;
  // Starts measuring from here, so that distance covered before this Play earns no particles.
  lastOrigin_ = Origin();
  Emit(burst);
}

Vec3 ParticleEmitter::Origin() const { return transform().TransformPoint(offset); }

void ParticleEmitter::EmitAt(Vec3 world, int count, float scale) {
  if (!system_) return;
  Random& rng = system_->random();
  const Quat turnBy = transform().rotation();
  // The frame built next crosses this axis with world up, or with x when the axis is within about
  // 26 degrees of vertical, where the cross product with up would shrink towards zero.
  const Vec3 axis = Normalize(turnBy * direction);
  // A frame around the axis, to lean each particle off it within the cone.
  const Vec3 side = Normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  const Vec3 other = glm::cross(axis, side);
  // A spread of 0 gives 1, so every particle follows the axis; 90 gives 0, a half sphere; 180
  // gives -1, the full sphere.
  const float cosSpread = std::cos(glm::radians(glm::clamp(spread, 0.0f, 180.0f)));
  const Color c0 = startColor.ToColor(), c1 = endColor.ToColor();
  const ParticleShape kind = shape == "ring" ? ParticleShape::Ring : ParticleShape::Dot;
  for (int i = 0; i < count; ++i) {
    Particle* p = system_->Spawn();
    if (!p) continue;  // counted as dropped
    // Uniform over the cap of the sphere inside the cone.
    const float z = rng.Range(cosSpread, 1.0f);
    const float turn = rng.Range(0.0f, 2.0f * kPi);
    // Keeps dir at unit length: z = 0.6 gives r = 0.8. The max guards the root against a slightly
    // negative value from rounding.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 dir = axis * z + (side * std::cos(turn) + other * std::sin(turn)) * r;
    Vec3 start = world;
    if (area != Vec3(0.0f)) {
      const Vec3 at(rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f));
      // The box turns with the object and grows with scale: an area 2 wide reaches 1 metre to
      // either side.
      start += turnBy * (at * area * scale);
    }
    // Added along world up after the turn, and not multiplied by scale.
    if (flat) start.y += lift;
    p->position = start;
    p->velocity = dir * rng.Range(speed.x, speed.y) * scale;
    p->lifetime = rng.Range(lifetime.x, lifetime.y);
    p->startSize = startSize * scale;
    p->endSize = endSize * scale;
    p->startColor = c0;
    p->endColor = c1;
    p->gravity = gravity;
    p->drag = drag;
    p->shape = kind;
    p->flat = flat;
    p->glow = glow;
    p->owner = tiedToObject ? this : nullptr;
  }
}

void ParticleEmitter::Stream(float dt) {
  if (!emitting_) return;
  const Vec3 origin = Origin();
  // Fractions add up across frames: a rate of 30 at 0.016 s earns 0.48, so the third frame reaches
  // 1.44, sends one and keeps 0.44.
  owed_ += rate * dt + ratePerMetre * glm::length(origin - lastOrigin_);
  const int count = static_cast<int>(owed_);
  owed_ -= static_cast<float>(count);
  // Particles owed for the distance start along the way, so that a fast emitter leaves a line.
  for (int i = 0; i < count; ++i) {
    // Runs from 1/count to 1: four particles sit at 0.25, 0.5, 0.75 and 1. The old origin is left
    // out, since the previous step's last particle may already have started there.
    const float t = static_cast<float>(i + 1) / static_cast<float>(count);
    EmitAt(lastOrigin_ + (origin - lastOrigin_) * t, 1);
  }
  // Moved on even when nothing was sent, because the distance is already in owed_ and would
  // otherwise be counted twice.
  lastOrigin_ = origin;
  streamed_ += dt;
  // Checked after sending, so the frame that crosses the limit counts in full: with a duration of
  // 1 and steps of 0.4, the stream ends after 1.2 seconds' worth.
  if (duration > 0.0f && streamed_ >= duration) emitting_ = false;
}

}  // namespace platform

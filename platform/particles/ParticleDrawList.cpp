/*
 * Turns the live particles into draw entries using the camera already in the list, then sorts the
 * whole particle list far to near.
 */
#include "platform/particles/ParticleDrawList.h"

#include <algorithm>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Scene.h"

namespace platform {

void AddParticleDraws(const Scene& scene, DrawList& list) {
  const ParticleSystem* system = scene.GetSystem<ParticleSystem>();
  if (!system || !list.view.present) return;
  // The view's first two rows are the camera's right and up (scaled by the projection).
  const glm::mat4& m = list.view.viewProjection;
  // glm indexes by column first, so m[0][0], m[1][0], m[2][0] reads along a row; normalizing
  // removes the projection's scale.
  list.particleRight = Normalize(Vec3(m[0][0], m[1][0], m[2][0]));
  list.particleUp = Normalize(Vec3(m[0][1], m[1][1], m[2][1]));
  for (const Particle& p : system->particles()) {
    ParticleDraw& d = list.particles.emplace_back();
    d.position = p.position;
    d.size = p.Size();
    d.color = p.Tint();
    d.ring = p.shape == ParticleShape::Ring;
    d.flat = p.flat;
    d.glow = p.glow;
  }
  const Vec3 eye = list.view.eye;
  // Squared distance gives the same order as distance and saves a square root.
  auto distance = [eye](const ParticleDraw& d) { return glm::dot(d.position - eye, d.position - eye); };
  std::sort(list.particles.begin(), list.particles.end(),
            [&](const ParticleDraw& a, const ParticleDraw& b) { return distance(a) > distance(b); });
}

}  // namespace platform

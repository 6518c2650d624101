#include "platform/particles/ParticleDrawList.h"

#include <algorithm>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace platform {

void AddParticleDraws(const Scene& scene, DrawList& list) {
  const ParticleSystem* system = scene.GetSystem<ParticleSystem>();
  const Camera* camera = Camera::Main(scene);
  if (!system || !camera || !list.view.present) return;
  const Quat turn = camera->transform().rotation();
  list.particleRight = turn * Vec3(1.0f, 0.0f, 0.0f);
  list.particleUp = turn * Vec3(0.0f, 1.0f, 0.0f);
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
  auto distance = [eye](const ParticleDraw& d) { return glm::dot(d.position - eye, d.position - eye); };
  std::sort(list.particles.begin(), list.particles.end(),
            [&](const ParticleDraw& a, const ParticleDraw& b) { return distance(a) > distance(b); });
}

}  // namespace platform

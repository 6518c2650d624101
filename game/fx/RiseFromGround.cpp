#include "game/fx/RiseFromGround.h"

#include "platform/core/GameTime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace game {

void RiseFromGround::Awake() {
  for (platform::MeshRenderer* r : gameObject().GetComponents<platform::MeshRenderer>()) rising_.push_back({r, r->offset});
  Lower(1.0f);
}

void RiseFromGround::Update() {
  if (rising_.empty()) return;
  elapsed_ += Time().deltaTime;
  if (sinkAt > 0.0f && elapsed_ >= sinkAt) {
    // Slow to leave, faster as it goes under.
    const float gone = sinkTime > 0.0f ? platform::Clamp01((elapsed_ - sinkAt) / sinkTime) : 1.0f;
    Lower(gone * gone);
    return;
  }
  // Fast out of the ground, slowing as it comes to rest.
  const float share = riseTime > 0.0f ? platform::Clamp01(elapsed_ / riseTime) : 1.0f;
  Lower((1.0f - share) * (1.0f - share));
  if (share >= 1.0f && sinkAt <= 0.0f) rising_.clear();
}

void RiseFromGround::Lower(float share) {
  for (const Rising& r : rising_) {
    if (platform::MeshRenderer* m = r.renderer.get()) m->offset = r.rest - platform::Vec3(0.0f, depth * share, 0.0f);
  }
}

}  // namespace game

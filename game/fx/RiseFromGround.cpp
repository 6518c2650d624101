#include "game/fx/RiseFromGround.h"

#include "platform/core/GameTime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace game {

void RiseFromGround::Awake() {
  for (platform::MeshRenderer* r : gameObject().GetComponents<platform::MeshRenderer>()) rising_.push_back({r, r->offset});
  Place(0.0f);
}

void RiseFromGround::Update() {
  if (rising_.empty()) return;
  elapsed_ += Time().deltaTime;
  const float share = riseTime > 0.0f ? platform::Clamp01(elapsed_ / riseTime) : 1.0f;
  Place(share);
  if (share >= 1.0f) rising_.clear();
}

void RiseFromGround::Place(float share) {
  // Fast out of the ground, slowing as it comes to rest.
  const float left = (1.0f - share) * (1.0f - share);
  for (const Rising& r : rising_) {
    if (platform::MeshRenderer* m = r.renderer.get()) m->offset = r.rest - platform::Vec3(0.0f, depth * left, 0.0f);
  }
}

}  // namespace game

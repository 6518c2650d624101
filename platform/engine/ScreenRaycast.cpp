/*
 * Picks what lies under a screen point, looking up camera and physics afresh each call and leaving
 * hit untouched when either is missing.
 */
#include "platform/engine/ScreenRaycast.h"

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace platform {

bool ScreenRaycast(const Scene& scene, Vec2 screen, float maxDistance, int32_t layerMask, RaycastHit& hit) {
  Camera* camera = Camera::Main(scene);
  PhysicsWorld* physics = PhysicsWorld::Of(scene);
  if (!camera || !physics) return false;
  return physics->Raycast(camera->ScreenPointToRay(screen), maxDistance, layerMask, hit);
}

}  // namespace platform

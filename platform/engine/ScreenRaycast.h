// Screen-point rays through the main camera, cast into the scene's physics. It lives above both
// the physics and the camera, so that neither needs to know the other.
#pragma once

#include <cstdint>

#include "platform/core/Vector.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Scene;

// The ray from the scene's main camera through a screen point (pixels from the bottom-left),
// cast as PhysicsWorld::Raycast does. False without a main camera or a physics world.
bool ScreenRaycast(const Scene& scene, Vec2 screen, float maxDistance, int32_t layerMask, RaycastHit& hit);

}  // namespace platform

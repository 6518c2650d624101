/*
 * Switches a ragdoll's bodies between following the animation and falling under physics.
 */
#include "game/Ragdoll.h"

namespace game {

void HoldRagdoll(const Ragdoll& ragdoll) {
  for (const auto& body : ragdoll) {
    if (body) body->SetKinematic(true);
  }
}

void ReleaseRagdoll(const Ragdoll& ragdoll) {
  for (const auto& body : ragdoll) {
    if (body) body->SetKinematic(false);
  }
}

void ReleaseRagdoll(const Ragdoll& ragdoll, platform::Vec3 force) {
  for (const auto& body : ragdoll) {
    platform::RigidBody* b = body.get();
    if (!b) continue;
    // The body must stop being kinematic first, since forces do not move a kinematic body.
    b->SetKinematic(false);
    b->AddForce(force);
  }
}

}  // namespace game

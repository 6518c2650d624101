// A character's ragdoll: the rigid bodies of its limbs, which follow the animation (kinematic)
// while it lives and fall under physics once it dies. Empty slots are skipped.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"

namespace game {

using Ragdoll = std::vector<platform::Ref<platform::RigidBody>>;

// The limbs follow the animation.
void HoldRagdoll(const Ragdoll& ragdoll);
// The limbs fall under physics.
void ReleaseRagdoll(const Ragdoll& ragdoll);
// The same, each limb pushed by force as it is let go.
void ReleaseRagdoll(const Ragdoll& ragdoll, platform::Vec3 force);

}  // namespace game

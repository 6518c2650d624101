// What a behaviour learns about a contact: the other collider, the other party's object (the
// object of its rigid body when it has one, else of its collider) and that object's layer.
#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;
class SceneObject;

struct Contact {
  Ref<Collider> collider;
  Ref<SceneObject> gameObject;
  int layer = 0;
  Vec3 point{0.0f};   // a contact point in world space, when the physics reports one
  Vec3 normal{0.0f};  // pointing from the other party towards this one
};

}  // namespace platform

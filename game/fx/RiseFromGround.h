// Draws its object's meshes coming up out of the ground: when it wakes they sit `depth`
// metres lower, and over `riseTime` seconds they ease up to where they belong. Only the drawn
// meshes move (their offset); the object, its colliders and what they hit stay where they are.
#pragma once

#include <vector>

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class RiseFromGround : public platform::Behaviour {
 public:
  float depth = 2.0f;
  float riseTime = 0.6f;

  static void Describe(platform::ClassBuilder<RiseFromGround>& c) {
    c.Field("depth", &RiseFromGround::depth).Field("riseTime", &RiseFromGround::riseTime);
  }

  void Awake() override;
  void Update() override;

 private:
  struct Rising {
    platform::Ref<platform::MeshRenderer> renderer;
    platform::Vec3 rest{0.0f};
  };
  std::vector<Rising> rising_;
  float elapsed_ = 0.0f;
  void Place(float share);
};

}  // namespace game

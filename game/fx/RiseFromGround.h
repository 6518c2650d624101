// Draws its object's meshes coming up out of the ground: when it wakes they sit `depth`
// metres lower, and over `riseTime` seconds they ease up to where they belong. Only the drawn
// meshes move (their offset); the object, its colliders and what they hit stay where they are.
// With `sinkAt` set they go back down the same depth over `sinkTime` seconds from that many
// seconds after waking, gathering speed, so that a thing about to be removed leaves into the
// ground rather than vanishing where it stands.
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
  float sinkAt = 0.0f;  // 0: stays up
  float sinkTime = 0.5f;

  static void Describe(platform::ClassBuilder<RiseFromGround>& c) {
    c.Field("depth", &RiseFromGround::depth)
        .Field("riseTime", &RiseFromGround::riseTime)
        .Field("sinkAt", &RiseFromGround::sinkAt)
        .Field("sinkTime", &RiseFromGround::sinkTime);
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
  // Draws the meshes `share` of `depth` below where they belong.
  void Lower(float share);
};

}  // namespace game

// An agent that walks the navigation mesh: it plans a path to its destination and moves along it
// every frame by the game frame time, writing its object's position and facing. A rigid body on
// the object follows the agent while the body is frozen; set free, the body moves the object and
// the agent follows the body, walking on from where the body left it once it is frozen again.
#pragma once

#include <cmath>

#include "platform/core/Vector.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class NavAgent : public Behaviour {
 public:
  float speed = 3.5f;           // metres per second
  float acceleration = 8.0f;    // metres per second squared
  float angularSpeed = 120.0f;  // degrees per second
  float radius = 0.4f;
  float height = 2.0f;
  float stoppingDistance = 0.0f;

  static void Describe(ClassBuilder<NavAgent>& c) {
    c.Field("speed", &NavAgent::speed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("stoppingDistance", &NavAgent::stoppingDistance);
  }

  void OnEnable() override;
  void OnDisable() override;

  // Plans a path to the point of the mesh nearest target; false when there is none.
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Distance still to walk along the path; 0 once at the destination (or with none).
  float remainingDistance() const { return remaining_; }
  bool isStopped() const { return stopped_; }
  // A stopped agent stands where it is and holds its place: the others walk round it, and do not
  // shove it aside as they do one that only has nowhere to go. Started again, it walks on.
  void SetStopped(bool stopped);
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  Vec3 velocity() const { return velocity_; }
  // Whether a free rigid body moves the object now, and the agent only follows it.
  bool followsBody() const { return followsBody_; }

 private:
  friend class NavigationSystem;
  int crowdIndex_ = -1;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool stopped_ = false;
  bool followsBody_ = false;
  float remaining_ = 0.0f;
  Vec3 velocity_{0.0f};
  Ref<RigidBody> body_;    // the body on the object, taken when the agent joins
  Vec3 snappedFrom_{NAN};  // where the object stood when the crowd's agent was last put under it
  Vec3 snappedTo_{NAN};
};

}  // namespace platform

// A body moved by the physics simulation, or, when kinematic, by its object's transform.
#pragma once

#include <string>

#include "platform/core/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

class btRigidBody;

namespace platform {

class RigidBody : public Behaviour {
 public:
  enum class Constraints { None, FreezeAll };

  static void Describe(ClassBuilder<RigidBody>& c) {
    c.Field("mass", &RigidBody::mass_)
        .Field("isKinematic", &RigidBody::isKinematic_)
        .Field("useGravity", &RigidBody::useGravity_)
        .Field("drag", &RigidBody::drag_)
        .Field("angularDrag", &RigidBody::angularDrag_)
        .Field("freezeAll", &RigidBody::freezeAll_)
        .Field("continuousCollision", &RigidBody::continuous_)
        .Field("inertiaTensor", &RigidBody::inertiaTensor_);
  }

  void OnEnable() override;
  void OnDisable() override;

  float mass() const { return mass_; }
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool gravity);
  Constraints constraints() const { return freezeAll_ ? Constraints::FreezeAll : Constraints::None; }
  void SetConstraints(Constraints c);
  bool continuousCollision() const { return continuous_; }
  // The resistance to turning about each local axis: the scene's value when it sets one, else
  // what the body's colliders give, triggers included (an arrow's only collider is a trigger).
  Vec3 inertiaTensor() const;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // Continuous force: acts for the next physics step, changing velocity by force x step / mass.
  void AddForce(Vec3 force);
  // Continuous torque: acts for the next physics step, scaled by the step and the inertia.
  void AddTorque(Vec3 torque);
  // An instant change of momentum: velocity changes by impulse / mass.
  void AddImpulse(Vec3 impulse);

  // A body whose object something else moves (a navigation agent): while the body is frozen the
  // physics follows the object instead of writing it; set free, the body moves the object (so it
  // can be pushed), and the mover follows the body (see followsTransform).
  bool drivenByTransform() const { return drivenByTransform_; }
  void SetDrivenByTransform(bool driven) { drivenByTransform_ = driven; }
  // Whether the object's transform moves the body this step, rather than the body the object.
  bool followsTransform() const { return isKinematic_ || mass_ <= 0.0f || (drivenByTransform_ && freezeAll_); }

 private:
  friend class PhysicsWorld;
  btRigidBody* body() const { return body_; }
  void Changed();

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeAll_ = false;
  bool continuous_ = false;
  bool drivenByTransform_ = false;
  Vec3 inertiaTensor_{0.0f};    // = 0: from the colliders
  Vec3 pendingVelocity_{0.0f};  // kept while the body is not in the world
  btRigidBody* body_ = nullptr;
  bool inWorld_ = false;
};

}  // namespace platform

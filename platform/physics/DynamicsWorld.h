// Bullet's dynamics world, with less work for bodies that stand still.
//
// Bullet works every body of the world over at every step: a kinematic body's speeds from where
// it was to where it is, a dynamic body's move at its speeds (from its rotation through a
// quaternion and back), and each one's bounds in the broadphase. For a body that stands still
// each of these gives back exactly what it had; this world keeps what it had instead, and does
// the rest as Bullet does. A warrior standing at the boss is such a body for most of a fight.
// It is made for the engine's sorted broadphase (MakeBroadphase), which keeps a box's bounds
// until they change: Bullet's tree broadphase would take a box it is not told of for one that
// stopped, and look no more for its pairs.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform::physics {

// Neither moving nor turning: a step leaves such a body where it was.
inline bool AtRest(const btRigidBody& b) { return b.getLinearVelocity().isZero() && b.getAngularVelocity().isZero(); }

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  btScalar settledStep_ = 0;          // the step the still kinematic bodies' speeds are for
  std::vector<btRigidBody*> moving_;  // reused by integrateTransforms
};

}  // namespace platform::physics

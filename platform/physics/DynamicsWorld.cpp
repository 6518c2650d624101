#include "platform/physics/DynamicsWorld.h"

namespace platform::physics {
namespace {

// What a body's third user index says of it here (Bullet starts every body at -1: moving).
enum Stillness : int {
  kMoving = -1,
  // A kinematic body whose speeds were last worked out from where it is to where it is.
  kKinematicStill = 1,
  // ... and found there again this step: its speeds and its bounds are those of the last step.
  kKinematicStillAgain = 2,
  // A kinematic body whose speeds were last worked out from a place to another, unturned.
  kKinematicSliding = 3,
  // A dynamic body at no speed that the last step left exactly where it was.
  kDynamicRested = 11,
  // A dynamic body that this step's prediction found at no speed, and that its move at no speed
  // leaves where it is (its rotation made again from a quaternion comes out the same).
  kDynamicStill = 12,
  // ... rested before, and where it rested: its prediction and its bounds are the last step's.
  kDynamicStillAgain = 13,
};

}  // namespace

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  body->setUserIndex3(kMoving);
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  body->setUserIndex3(kMoving);
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  // Bullet's own leaves every body as it is for a step of no time.
  if (timeStep == btScalar(0)) return;
  const bool sameStep = timeStep == settledStep_;
  settledStep_ = timeStep;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    const btTransform& was = body->getInterpolationWorldTransform();
    const btTransform& now = body->getWorldTransform();
    const bool unturned = was.getBasis() == now.getBasis();
    const bool still = unturned && was.getOrigin() == now.getOrigin();
    const int before = body->getUserIndex3();
    // Turned at neither step, at the same step's length, with the speeds the last step gave it
    // (nothing set others): its speed of turning is what the last step worked out.
    if (unturned && sameStep && (before == kKinematicStill || before == kKinematicStillAgain || before == kKinematicSliding) &&
        body->getLinearVelocity() == body->getInterpolationLinearVelocity() &&
        body->getAngularVelocity() == body->getInterpolationAngularVelocity()) {
      if (still && before != kKinematicSliding) {
        body->setUserIndex3(kKinematicStillAgain);
        continue;
      }
      // Its speed along, as Bullet works it out.
      const btVector3 along = (now.getOrigin() - was.getOrigin()) / timeStep;
      body->setLinearVelocity(along);
      body->setInterpolationLinearVelocity(along);
      body->setInterpolationWorldTransform(now);
      body->setUserIndex3(still ? kKinematicStill : kKinematicSliding);
      continue;
    }
    body->saveKinematicState(timeStep);
    body->setUserIndex3(still ? kKinematicStill : (unturned ? kKinematicSliding : kMoving));
  }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    const bool atRest = AtRest(*body);
    const int was = body->getUserIndex3();
    if (atRest && (was == kDynamicRested || was == kDynamicStillAgain) &&
        body->getInterpolationWorldTransform() == body->getWorldTransform()) {
      body->setUserIndex3(kDynamicStillAgain);
      continue;
    }
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    const bool stays = atRest && body->getInterpolationWorldTransform() == body->getWorldTransform();
    body->setUserIndex3(stays ? kDynamicStill : kMoving);
  }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  // Contacts' bounce once the bodies moved is Bullet's own and needs every body integrated.
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    return;
  }
  moving_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    const int was = body->getUserIndex3();
    // Still at no speed after the solver, and still where the prediction found it: it stays.
    if (body->isActive() && !body->isStaticOrKinematicObject() && (was == kDynamicStill || was == kDynamicStillAgain) &&
        AtRest(*body) && body->getInterpolationWorldTransform() == body->getWorldTransform()) {
      body->setHitFraction(1.f);
      body->setUserIndex3(kDynamicRested);
      continue;
    }
    if (!body->isStaticOrKinematicObject()) body->setUserIndex3(kMoving);
    moving_.push_back(body);
  }
  if (!moving_.empty()) integrateTransformsInternal(moving_.data(), static_cast<int>(moving_.size()), timeStep);
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
    const btRigidBody* body = btRigidBody::upcast(object);
    const int state = body ? body->getUserIndex3() : kMoving;
    // Its bounds are still those it was given at the last step: the broadphase, which keeps them
    // in its sorted lists and in the tree for rays, needs no word of them.
    if ((state == kKinematicStillAgain || state == kDynamicStillAgain) &&
        body->getInterpolationWorldTransform() == body->getWorldTransform()) {
      continue;
    }
    updateSingleAabb(object);
  }
}

}  // namespace platform::physics

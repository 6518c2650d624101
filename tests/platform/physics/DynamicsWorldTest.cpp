// The engine's Bullet world leaves still bodies alone: step for step it must end where Bullet's own
// world ends, to the bit, while bodies stand, start, are pushed and stop.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsInternal.h"

namespace {

// One world and its bodies, in the engine's broadphase: a floor, a kinematic ball the test moves, two held capsules (dynamic,
// no gravity, placed by the test as the engine places a warrior) and a box that falls.
struct Bodies {
  explicit Bodies(bool engines) {
    world = engines ? std::make_unique<platform::physics::DynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config)
                    : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    world->setForceUpdateAllAabbs(false);
    floor = Add(&floorShape, 0, btVector3(0, -0.5f, 0));
    ball = Add(&ballShape, 0, btVector3(-3, 0.5f, 0));
    ball->setCollisionFlags(ball->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    held = Add(&capsuleShape, 70, btVector3(0, 1, 0));
    other = Add(&capsuleShape, 70, btVector3(0.75f, 1, 0));
    for (btRigidBody* b : {held, other}) {
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(btVector3(0, 0, 0));
      b->setAngularFactor(btVector3(0, 0, 0));
    }
    box = Add(&boxShape, 5, btVector3(3, 2, 0.2f));
  }
  ~Bodies() {
    for (auto& b : owned) world->removeRigidBody(b.get());
  }

  btRigidBody* Add(btCollisionShape* shape, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    owned.push_back(std::make_unique<btRigidBody>(info));
    owned.back()->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(owned.back().get());
    return owned.back().get();
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<btBroadphaseInterface> broadphase = platform::physics::MakeBroadphase();
  btSequentialImpulseConstraintSolver solver;
  btBoxShape floorShape{btVector3(20, 0.5f, 20)};
  btSphereShape ballShape{0.5f};
  btCapsuleShape capsuleShape{0.3f, 1.2f};
  btBoxShape boxShape{btVector3(0.3f, 0.3f, 0.3f)};
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btRigidBody>> owned;
  btRigidBody* floor;
  btRigidBody* ball;
  btRigidBody* held;
  btRigidBody* other;
  btRigidBody* box;
};

// What the test does before step `i`, the same in both worlds.
void Script(Bodies& w, int i, float dt) {
  // The ball stands, rolls into the capsules, stands among them, and backs off.
  btTransform ball = w.ball->getWorldTransform();
  if ((i >= 40 && i < 70) || (i >= 120 && i < 140)) {
    ball.getOrigin() += btVector3(i < 100 ? 3.0f : -3.0f, 0, 0) * dt;
    ball.setRotation(btQuaternion(btVector3(0, 1, 0), 0.05f * static_cast<float>(i)));
    w.ball->setWorldTransform(ball);
  }
  // Standing, it is given a speed from outside (its step works its speeds out again).
  if (i == 100) w.ball->setLinearVelocity(btVector3(1, 0, 0));
  // ... and slides aside without turning, and stops.
  if (i >= 150 && i < 165) {
    ball.getOrigin() += btVector3(0, 0, 2.0f) * dt;
    w.ball->setWorldTransform(ball);
  }
  // The first capsule is walked a while, then set down where it is.
  if (i >= 20 && i < 35) {
    btTransform at = w.held->getWorldTransform();
    const btVector3 speed(0, 0, 2.0f);
    at.getOrigin() += speed * dt;
    w.held->setWorldTransform(at);
    w.held->setLinearVelocity(speed);
  } else if (i == 35) {
    w.held->setLinearVelocity(btVector3(0, 0, 0));
  }
  // The second is held still whenever something gave it a speed, and once shoved where it stands.
  if (i % 10 == 0) {
    w.other->setLinearVelocity(btVector3(0, 0, 0));
    w.other->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (i == 175) w.other->setLinearVelocity(btVector3(0, 0, 1.5f));
}

TEST(DynamicsWorld, StillBodiesEndEachStepWhereBulletsOwnWorldLeavesThem) {
  Bodies mine(true);
  Bodies bullets(false);
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 200; ++i) {
    Script(mine, i, dt);
    Script(bullets, i, dt);
    mine.world->stepSimulation(dt, 0, dt);
    bullets.world->stepSimulation(dt, 0, dt);
    for (size_t k = 0; k < mine.owned.size(); ++k) {
      const btRigidBody& a = *mine.owned[k];
      const btRigidBody& b = *bullets.owned[k];
      SCOPED_TRACE(testing::Message() << "step " << i << ", body " << k);
      ASSERT_TRUE(a.getWorldTransform() == b.getWorldTransform());
      ASSERT_TRUE(a.getInterpolationWorldTransform() == b.getInterpolationWorldTransform());
      ASSERT_TRUE(a.getLinearVelocity() == b.getLinearVelocity());
      ASSERT_TRUE(a.getAngularVelocity() == b.getAngularVelocity());
      ASSERT_TRUE(a.getBroadphaseHandle()->m_aabbMin == b.getBroadphaseHandle()->m_aabbMin);
      ASSERT_TRUE(a.getBroadphaseHandle()->m_aabbMax == b.getBroadphaseHandle()->m_aabbMax);
    }
    ASSERT_EQ(mine.dispatcher.getNumManifolds(), bullets.dispatcher.getNumManifolds()) << "step " << i;
  }
  // The fight the script stages: the ball ends up back off, the box on the floor.
  EXPECT_LT(mine.ball->getWorldTransform().getOrigin().x(), -0.5f);
  EXPECT_NEAR(mine.box->getWorldTransform().getOrigin().y(), 0.3f, 0.05f);
}

}  // namespace

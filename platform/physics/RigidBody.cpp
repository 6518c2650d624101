// The rigid body component and its Bullet body: mass, inertia, kinematic and frozen flags,
// gravity, damping and continuous collision.
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using physics::FromBt;
using physics::MassPart;
using physics::Proxy;
using physics::ToBt;

// From the scene's value, else from every collider of the body, its triggers included.
btVector3 PhysicsWorld::Impl::BodyInertia(const Proxy& p) {
  const RigidBody& b = *p.body;
  const Vec3 set = b.inertiaTensor_;
  // All three axes must be positive for the scene's value to count: (0.2, 0, 0.2) falls through to
  // the colliders.
  if (set.x > 0.0f && set.y > 0.0f && set.z > 0.0f) return ToBt(set);
  // About the Bullet object's origin: the owner's, or the single shape's centre.
  const btTransform toObject = p.offset.inverse();
  std::vector<MassPart> parts;
  for (int i = 0; i < p.compound->getNumChildShapes(); ++i) {
    parts.push_back(MassPart{p.compound->getChildShape(i), toObject * p.compound->getChildTransform(i)});
  }
  // MassPart holds a bare pointer, so these temporary shapes must stay alive until CombinedInertia
  // returns.
  std::vector<std::unique_ptr<btCollisionShape>> triggerShapes;
  for (const Collider* c : p.triggers) {
    // Passing true turns a mesh trigger into a convex hull, which ShapeInertia can treat as a
    // solid box.
    triggerShapes.emplace_back(c->CreateShape(c->gameObject().transform().lossyScale(), true));
    parts.push_back(MassPart{triggerShapes.back().get(), toObject * physics::LocalPose(*c, *p.owner)});
  }
  // With neither colliders nor triggers this is MakeBodyProxy's placeholder sphere: at mass 1 its
  // inertia is 0.4 x 0.05 x 0.05 = 0.001.
  if (parts.empty()) parts.push_back(MassPart{p.Shape(), btTransform::getIdentity()});
  return physics::CombinedInertia(parts, b.mass());
}

void PhysicsWorld::Impl::ApplyBodySettings(Proxy& p) {
  RigidBody& b = *p.body;
  auto* rb = btRigidBody::upcast(p.object.get());
  const bool dynamic = !b.isKinematic() && b.mass() > 0.0f;
  const btVector3 inertia = dynamic ? BodyInertia(p) : btVector3(0, 0, 0);
  rb->setMassProps(dynamic ? b.mass() : 0.0f, inertia);
  // Bullet's setMassProps marks a massless body static, so the flags are put right after it. A
  // body with no mass thus ends up kinematic, able to follow its object.
  int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb->setCollisionFlags(flags);
  // Bullet does not wake a sleeping body when a force or velocity is given to it, so the body
  // never sleeps.
  rb->setActivationState(DISABLE_DEACTIVATION);
  rb->setDamping(b.drag_, b.angularDrag_);
  if (b.constraints() == RigidBody::Constraints::FreezeAll) {
    rb->setLinearFactor(btVector3(0, 0, 0));
    rb->setAngularFactor(btVector3(0, 0, 0));
    // Zero factors only block new impulses; speed the body already has would carry it on. The
    // other branch does not bring these velocities back.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // Held unturning, it has no spin for the solver to work gyroscopic forces out of.
    rb->setFlags(rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  } else {
    rb->setLinearFactor(btVector3(1, 1, 1));
    rb->setAngularFactor(btVector3(1, 1, 1));
    rb->setFlags(rb->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  }
  // The flag stops Bullet from putting the world's gravity back when the body is added to the
  // world. setGravity stores a force worked out from the mass, so it must follow setMassProps.
  rb->setFlags(b.useGravity() ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb->setGravity(b.useGravity() ? world->getGravity() : btVector3(0, 0, 0));
  if (b.continuousCollision() && p.compound->getNumChildShapes() > 0 && !p.colliders.empty()) {
    btVector3 lo, hi;
    p.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    // Half the thinnest side: bounds of 0.1 x 0.1 x 1 give 0.05, so continuous collision starts
    // once a step moves the body further than that.
    const float r = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
    rb->setCcdMotionThreshold(r);
    rb->setCcdSweptSphereRadius(r);
  } else {
    rb->setCcdMotionThreshold(0);
  }
  // setMassProps changes the local inertia only; this turns it into world axes by the body's
  // present rotation.
  rb->updateInertiaTensor();
}

void PhysicsWorld::Impl::MakeBodyProxy(RigidBody& b, std::vector<Collider*> children, std::vector<Collider*> triggers) {
  auto p = std::make_unique<Proxy>();
  p->body = &b;
  p->owner = &b.gameObject();
  p->colliders = std::move(children);
  p->triggers = std::move(triggers);
  physics::BuildShape(*p, true);
  // A body with triggers alone has an empty compound, so a small sphere serves as its shape.
  if (p->colliders.empty()) p->placeholder = std::make_unique<btSphereShape>(0.05f);
  btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, p->Shape());
  auto rb = std::make_unique<btRigidBody>(info);
  rb->setWorldTransform(p->ObjectPose());
  rb->setUserPointer(p.get());
  // Set before ApplyBodySettings, which clears it again if the body is frozen.
  rb->setLinearVelocity(ToBt(b.pendingVelocity_));
  b.body_ = rb.get();
  // ApplyBodySettings reaches the body through p->object, so ownership moves here first; body_
  // stays a plain pointer.
  p->object = std::move(rb);
  ApplyBodySettings(*p);
  // Starting from the present place keeps SweepFastMovers from seeing a long first journey.
  p->lastPosition = p->object->getWorldTransform().getOrigin();
  AddToWorld(*p);
  KeepProxy(&b, std::move(p));
}

// ---------------------------------------------------------------- the component

void RigidBody::OnEnable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->BodyChanged(*this, true);
}

void RigidBody::OnDisable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->BodyChanged(*this, false);
}

void RigidBody::Changed() {
  // Without a body the fields alone are enough: MakeBodyProxy applies them when it makes one.
  if (!body_) return;
  if (auto* w = PhysicsWorld::Of(scene())) w->BodySettingsChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool gravity) {
  useGravity_ = gravity;
  Changed();
}

void RigidBody::SetConstraints(Constraints c) {
  freezeAll_ = c == Constraints::FreezeAll;
  Changed();
}

Vec3 RigidBody::inertiaTensor() const {
  if (!body_) return inertiaTensor_;
  const btVector3 inverse = body_->getInvInertiaDiagLocal();
  // Bullet keeps the inverse, and 0 there means the body cannot be turned: 0.5 reads back as 2,
  // while a kinematic body reads 0 even when the scene sets a value.
  auto invert = [](float x) { return x > 0.0f ? 1.0f / x : 0.0f; };
  return Vec3(invert(inverse.x()), invert(inverse.y()), invert(inverse.z()));
}

Vec3 RigidBody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_; }

void RigidBody::SetVelocity(Vec3 v) {
  pendingVelocity_ = v;
  // Bullet's setter ignores the factor, so multiplying by it here keeps a frozen body still.
  if (body_) body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
}

Vec3 RigidBody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vec3{0.0f}; }

void RigidBody::SetAngularVelocity(Vec3 w) {
  // Unlike the linear velocity, a spin set while there is no body is lost.
  if (body_) body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
}

void RigidBody::AddForce(Vec3 force) {
  if (body_) body_->applyCentralForce(ToBt(force));
}

void RigidBody::AddTorque(Vec3 torque) {
  if (body_) body_->applyTorque(ToBt(torque));
}

void RigidBody::AddImpulse(Vec3 impulse) {
  // Bullet scales this by the inverse mass and the linear factor: 6 on a mass of 2 adds 3, and a
  // kinematic or frozen body gets nothing.
  if (body_) body_->applyCentralImpulse(ToBt(impulse));
}

}  // namespace platform

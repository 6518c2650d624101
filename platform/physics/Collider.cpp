// The collider component, and the Bullet object of a collider that stands on its own (fixed in
// the world, or a trigger, carried along when it moves with a body).
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using physics::Proxy;

void PhysicsWorld::Impl::MakeColliderProxy(Collider& c) {
  auto p = std::make_unique<Proxy>();
  p->owner = &c.gameObject();
  p->colliders = {&c};
  p->trigger = c.isTrigger;
  p->body = nullptr;
  // A trigger moving with a body is carried along, never pushed.
  const bool moving = c.isTrigger && BodyFor(c) != nullptr;
  physics::BuildShape(*p, moving);
  p->object = std::make_unique<btCollisionObject>();
  p->object->setCollisionShape(p->Shape());
  p->object->setWorldTransform(p->ObjectPose());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
  p->object->setCollisionFlags(flags);
  p->object->setActivationState(DISABLE_DEACTIVATION);
  p->object->setUserPointer(p.get());
  p->lastPosition = p->object->getWorldTransform().getOrigin();
  AddToWorld(*p);
  KeepProxy(&c, std::move(p));
}

// ---------------------------------------------------------------- the component

RigidBody* Collider::attachedRigidbody() const {
  for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
    for (RigidBody* b : o->GetComponents<RigidBody>()) {
      if (b->IsActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->ColliderChanged(*this, true);
}

void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::Of(scene())) w->ColliderChanged(*this, false);
}

}  // namespace platform

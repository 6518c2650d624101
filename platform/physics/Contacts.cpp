// Contacts: the pair table, enter/stay/exit with hysteresis, and delivery.
//
// After each step the manifolds (and the sweeps) mark the pairs they saw. A pair enters when a
// point reaches distance 0 or less and exits only when its manifold has no points left. Each
// event is a transient record of ids, made from the pair table once the step is over, so handlers
// that add or remove colliders (and so change the table) cannot change this step's events; the
// ids are resolved to receivers only when each event is delivered.
#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Contact.h"
#include "platform/scene/SceneObject.h"

namespace platform::physics {
namespace {

// A collider as one side of a pair: it speaks for its rigid body's object, else for its own.
ContactSide SideOf(Collider& c) {
  ContactSide side;
  side.collider = &c;
  side.object = &c.gameObject();
  RigidBody* body = c.attachedRigidbody();
  if (body) side.bodyObject = &body->gameObject();
  side.layer = (body ? body->gameObject() : c.gameObject()).layer;
  return side;
}

ContactEvent Record(EventKind kind, const PairState& s) { return ContactEvent{kind, s.a, s.b, s.point, s.normal}; }

// The object a handle names, unless it is gone or being destroyed.
SceneObject* Receiver(const Ref<SceneObject>& handle) {
  SceneObject* o = handle.get();
  return o && !o->IsDestroyed() ? o : nullptr;
}

uint8_t HookFor(EventKind kind) {
  switch (kind) {
    case EventKind::Enter: return kHookCollisionEnter;
    case EventKind::Stay: return kHookCollisionStay;
    case EventKind::Exit: return kHookCollisionExit;
    case EventKind::TriggerEnter: return kHookTriggerEnter;
  }
  return kAllContactHooks;
}

void DeliverTo(EventKind kind, const Ref<SceneObject>& handle, const Contact& contact) {
  SceneObject* receiver = Receiver(handle);
  const uint8_t hook = HookFor(kind);
  if (!receiver || !(receiver->contactHooks() & hook)) return;
  // A handler may add components; those start with the next event.
  const size_t n = receiver->components().size();
  for (size_t i = 0; i < n && i < receiver->components().size(); ++i) {
    Component* c = receiver->components()[i].get();
    if (!(c->contactHooks() & hook) || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    switch (kind) {
      case EventKind::Enter: c->OnCollisionEnter(contact); break;
      case EventKind::Stay: c->OnCollisionStay(contact); break;
      case EventKind::Exit: c->OnCollisionExit(contact); break;
      case EventKind::TriggerEnter: c->OnTriggerEnter(contact); break;
    }
  }
}

// Each side hears of the other: on the collider's own object, then on its rigid body's object.
void DeliverSide(EventKind kind, const ContactSide& side, const Contact& contact) {
  DeliverTo(kind, side.object, contact);
  if (side.bodyObject && side.bodyObject.get() != side.object.get()) DeliverTo(kind, side.bodyObject, contact);
}

void DeliverEvent(const ContactEvent& e) {
  const Contact forA{e.b.collider, e.b.party(), e.b.layer, e.point, e.normal};
  const Contact forB{e.a.collider, e.a.party(), e.a.layer, e.point, -e.normal};
  DeliverSide(e.kind, e.a, forA);
  DeliverSide(e.kind, e.b, forB);
}

}  // namespace

PairState& Contacts::Touch(Collider* a, Collider* b) {
  if (a->physicsId() > b->physicsId()) std::swap(a, b);
  PairKey key{a->physicsId(), b->physicsId()};
  auto [it, inserted] = pairs.try_emplace(key);
  PairState& s = it->second;
  if (inserted) {
    s.a = SideOf(*a);
    s.b = SideOf(*b);
    s.trigger = a->isTrigger || b->isTrigger;
  }
  s.seen = true;
  return s;
}

void Contacts::ScanManifolds(btCollisionDispatcher& dispatcher) {
  for (auto& [key, s] : pairs) s.seen = s.reached = false;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Proxy* p0 = ProxyOf(m->getBody0());
    const Proxy* p1 = ProxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    // The points of a manifold mostly share one pair of colliders: one look-up for a run of them.
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    PairState* pair = nullptr;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = p0->ColliderAt(pt.m_index0);
      Collider* c1 = p1->ColliderAt(pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0 != last0 || c1 != last1) {
        pair = &Touch(c0, c1);
        last0 = c0;
        last1 = c1;
      }
      PairState& s = *pair;
      if (pt.getDistance() <= 0.0f) {
        if (!s.reached) {
          s.point = FromBt(pt.getPositionWorldOnB());
          // Normal on B points from B to A; keep it as seen from the pair's first collider.
          const Vec3 n0 = FromBt(pt.m_normalWorldOnB);
          s.normal = s.a.collider.get() == c0 ? n0 : -n0;
        }
        s.reached = true;
      }
    }
  }
}

void Contacts::ExitPairsOf(const Collider& c) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.first == c.physicsId() || it->first.second == c.physicsId()) {
      if (it->second.touching && !it->second.trigger) exits.push_back(Record(EventKind::Exit, it->second));
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

void Contacts::Gather() {
  events.clear();
  for (auto it = pairs.begin(); it != pairs.end();) {
    PairState& s = it->second;
    const bool touching = s.reached || (s.touching && s.seen);
    if (touching && !s.touching) {
      s.touching = true;
      if (s.trigger) {
        events.push_back(Record(EventKind::TriggerEnter, s));
      } else {
        events.push_back(Record(EventKind::Enter, s));
        events.push_back(Record(EventKind::Stay, s));
      }
    } else if (touching) {
      if (!s.trigger) events.push_back(Record(EventKind::Stay, s));
    } else {
      if (s.touching && !s.trigger) exits.push_back(Record(EventKind::Exit, s));
      it = pairs.erase(it);
      continue;
    }
    ++it;
  }
}

// Exits that handlers cause while this runs are delivered after the next step.
void Contacts::Deliver() {
  delivering.clear();
  delivering.swap(exits);
  for (const ContactEvent& e : delivering) DeliverEvent(e);
  delivering.clear();
  delivering.swap(events);
  for (const ContactEvent& e : delivering) DeliverEvent(e);
  delivering.clear();
}

size_t Contacts::TouchingCount() const {
  size_t n = 0;
  for (const auto& [key, s] : pairs) n += s.touching ? 1 : 0;
  return n;
}

}  // namespace platform::physics

/*
 * Builds the object tree, decides which objects are active, and runs the creation and enable hooks
 * that follow from it. Before Begin, objects and components are only recorded; Begin marks the
 * whole tree active and then wakes it. Afterwards, attaching, showing, hiding and reparenting pass
 * through RefreshHierarchy or Wake at once. Hooks can change the tree while it is being walked, so
 * the walks use copied lists or fixed counts and check state again after each hook.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneHost.h"

namespace platform {

Scene::Scene(SceneHost& engine, std::string sourceFile) : engine_(&engine), sourceFile_(std::move(sourceFile)) {}

Scene::~Scene() {
  // Routines first: their frames may refer to components.
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  // Systems and assets go before the objects, so a component's destructor must not use either.
  systems_.clear();
  assets_.clear();
  // Children before parents is not needed: objects do not touch each other when freed.
  objects_.clear();
}

const GameTime& Scene::time() const { return engine_->time(); }

// ---------------------------------------------------------------- building

SceneObject& Scene::NewObject(std::string name, SceneObject* parent, bool asTemplate) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  // Being a template is inherited: anything created under a template belongs to it, even when
  // asTemplate is false.
  o.template_ = asTemplate || (parent && parent->template_);
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  } else if (o.template_) {
    templates_.push_back(&o);
  } else {
    roots_.push_back(&o);
  }
  return o;
}

// Before Begin the refresh leaves the object inactive; after it, an object under an active parent,
// or a root, becomes active here.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  SceneObject& o = NewObject(std::move(name), parent, false);
  RefreshHierarchy(o, parent ? parent->activeInHierarchy_ : true);
  return o;
}

SceneObject& Scene::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

// Runs once. begun_ is set first because MarkActive yields false without it. The roots are copied
// since a hook may add or move roots during the walk.
void Scene::Begin() {
  if (begun_) return;
  begun_ = true;
  for (const auto& s : systems_) s->OnSceneBegin();
  const std::vector<SceneObject*> roots = roots_;
  for (SceneObject* root : roots) MarkActive(*root, true);
  for (SceneObject* root : roots) WakeTree(*root);
}

// Everything loaded or cloned together is active before any of it wakes, so that creation hooks
// find each other.
void Scene::MarkActive(SceneObject& o, bool parentActive) {
  if (o.destroyed_) return;
  o.activeInHierarchy_ = begun_ && !o.template_ && parentActive && o.activeSelf_;
  for (SceneObject* child : o.children_) MarkActive(*child, o.activeInHierarchy_);
}

void Scene::WakeTree(SceneObject& o) {
  if (o.destroyed_ || !o.activeInHierarchy_) return;
  // Components added by a hook lie past this count; OnAttached has already woken them if the
  // object was active. Indexing stays valid if the vector reallocates, where an iterator would
  // not.
  const size_t count = o.components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *o.components_[i];
    if (!c.destroyed_ && !c.awoken_) Wake(c);
    // A creation hook may have hidden this object again.
    if (!o.activeInHierarchy_) return;
  }
  const std::vector<SceneObject*> children = o.children_;
  for (SceneObject* child : children) WakeTree(*child);
}

void Scene::OnAttached(Component& component) {
  SceneObject& owner = component.gameObject();
  if (owner.template_) return;
  Register(component);
  if (owner.activeInHierarchy_) Wake(component);
}

void Scene::Register(Component& c) {
  components_.push_back(&c);
  // Lists exist only for types already looked up; a later first look-up builds its list from
  // components_.
  for (TypedComponents& list : typed_) {
    if (list.matches(&c)) list.items.push_back(&c);
  }
  const uint8_t hooks = c.frameHooks();
  if (hooks & kHookFixedUpdate) fixedUpdaters_.push_back(&c);
  if (hooks & kHookUpdate) updaters_.push_back(&c);
  if (hooks & kHookLateUpdate) lateUpdaters_.push_back(&c);
}

// Awake runs once in a component's life, while OnEnable runs on each return to an active
// hierarchy. awoken_ is set before Awake so that a nested Wake cannot repeat it, and the state is
// tested again afterwards because Awake may disable, hide or destroy the component.
void Scene::Wake(Component& c) {
  c.inHierarchy_ = true;
  c.RefreshRunnable();
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (!c.startQueued_ && !c.started_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  }
  if (c.enabled_ && !c.destroyed_ && c.inHierarchy_) c.OnEnable();
}

// Hooks run only on objects whose effective state changes. Hiding a root turns off a child with
// activeSelf_ true, but a child that was already off by itself stays as it was and gets no hook,
// and showing the root again leaves it off.
void Scene::RefreshHierarchy(SceneObject& o, bool parentActive) {
  if (o.destroyed_) return;
  const bool active = begun_ && !o.template_ && parentActive && o.activeSelf_;
  if (active != o.activeInHierarchy_) {
    o.activeInHierarchy_ = active;
    // Hooks may add components; visit the ones present now.
    const size_t count = o.components_.size();
    for (size_t i = 0; i < count; ++i) {
      Component& c = *o.components_[i];
      if (c.destroyed_) continue;
      if (active) {
        Wake(c);
      } else {
        c.inHierarchy_ = false;
        c.RefreshRunnable();
        // A component that never woke, or is disabled, has had no OnEnable to balance.
        if (c.awoken_ && c.enabled_) c.OnDisable();
        // A hidden object's routines end, as they would on destruction.
        StopAllRoutines(c);
      }
      // A hook may have changed this object's state again; stop visiting if so.
      if (o.activeInHierarchy_ != active) return;
    }
  }
  const std::vector<SceneObject*> children = o.children_;
  for (SceneObject* child : children) RefreshHierarchy(*child, o.activeInHierarchy_);
}

void Scene::OnActiveChanged(SceneObject& object) {
  const SceneObject* p = object.parent_;
  RefreshHierarchy(object, p ? p->activeInHierarchy_ : true);
}

// Updates only the root list and the active state; the parents' child lists are not touched here.
// Systems are told last, when the new active state is in place.
void Scene::OnReparented(SceneObject& object, SceneObject* oldParent) {
  if (!oldParent) std::erase(roots_, &object);
  if (!object.parent_) roots_.push_back(&object);
  OnActiveChanged(object);
  for (const auto& s : systems_) s->OnReparented(object);
}

// A component that is hidden or not yet awake gets no hook now; Wake calls OnEnable later if it is
// still enabled.
void Scene::OnEnabledChanged(Component& c) {
  if (!c.awoken_ || !c.inHierarchy_ || c.destroyed_) return;
  if (c.enabled_) {
    c.OnEnable();
  } else {
    c.OnDisable();
  }
}

// ---------------------------------------------------------------- look-ups

SceneObject* Scene::FindTemplate(std::string_view name) const {
  for (SceneObject* t : templates_) {
    if (!t->destroyed_ && t->name == name) return t;
  }
  return nullptr;
}

// For "/UI/Flow" the slash selects the roots, next() yields "UI" and leaves "Flow", and the loop
// then asks that root for "Flow". Only the first live root of that name is tried, without going
// back to another. A trailing slash leaves an empty rest, so "/UI/" finds the same object as
// "/UI".
SceneObject* Scene::Find(std::string_view path) const {
  const bool inScene = !path.empty() && path.front() == '/';
  if (inScene) path.remove_prefix(1);
  auto next = [&path]() {
    const size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return part;
  };
  const std::string_view first = next();
  SceneObject* o = nullptr;
  if (inScene) {
    for (SceneObject* r : roots_) {
      if (!r->destroyed_ && r->name == first) {
        o = r;
        break;
      }
    }
  } else {
    o = FindTemplate(first);
  }
  while (o && !path.empty()) o = o->FindChild(next());
  return o;
}

Asset& Scene::AddAsset(std::unique_ptr<Asset> asset) {
  assets_.push_back(std::move(asset));
  return *assets_.back();
}

// With duplicate names the asset added first is found.
Asset* Scene::FindAsset(std::string_view name) const {
  for (const auto& a : assets_) {
    if (a->name == name) return a.get();
  }
  return nullptr;
}

// Systems are called in the order they were added; one added after Begin gets no OnSceneBegin from
// it.
void Scene::AddSystem(std::unique_ptr<SceneSystem> system) { systems_.push_back(std::move(system)); }

}  // namespace platform

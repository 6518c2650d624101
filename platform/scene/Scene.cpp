#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/scene/SceneHost.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

Scene::Scene(SceneHost& engine, std::string sourceFile)
    : engine_(&engine), sourceFile_(std::move(sourceFile)) {}

Scene::~Scene() {
  // Routines first: their frames may refer to components.
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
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

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  SceneObject& o = NewObject(std::move(name), parent, false);
  RefreshHierarchy(o, parent ? parent->activeInHierarchy_ : true);
  return o;
}

SceneObject& Scene::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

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
  const uint8_t hooks = c.frameHooks();
  if (hooks & kHookFixedUpdate) fixedUpdaters_.push_back(&c);
  if (hooks & kHookUpdate) updaters_.push_back(&c);
  if (hooks & kHookLateUpdate) lateUpdaters_.push_back(&c);
}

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

void Scene::OnReparented(SceneObject& object, SceneObject* oldParent) {
  if (!oldParent) std::erase(roots_, &object);
  if (!object.parent_) roots_.push_back(&object);
  OnActiveChanged(object);
}

void Scene::OnEnabledChanged(Component& c) {
  if (!c.awoken_ || !c.inHierarchy_ || c.destroyed_) return;
  if (c.enabled_) {
    c.OnEnable();
  } else {
    c.OnDisable();
  }
}

// ---------------------------------------------------------------- cloning

SceneObject& Scene::CloneTree(const SceneObject& source, SceneObject* parent,
                              std::vector<std::pair<const Object*, Object*>>& copies) {
  SceneObject& o = NewObject(source.name, parent, false);
  o.layer = source.layer;
  o.navigationStatic = source.navigationStatic;
  o.activeSelf_ = source.activeSelf_;
  o.transform_.localPosition = source.transform_.localPosition;
  o.transform_.localRotation = source.transform_.localRotation;
  o.transform_.localScale = source.transform_.localScale;
  copies.emplace_back(&source, &o);
  const Registry& registry = engine_->registry();
  for (const auto& c : source.components_) {
    if (c->destroyed_) continue;
    const ClassInfo* info = registry.Find(TypeOf(*c));
    ARCHER_ASSERT(info != nullptr, "cloning a component whose class is not registered");
    std::unique_ptr<Component> copy = info->clone(*c);
    copies.emplace_back(c.get(), copy.get());
    copy->owner_ = &o;
    o.components_.push_back(std::move(copy));
  }
  for (const SceneObject* child : source.children_) {
    if (!child->destroyed_) CloneTree(*child, &o, copies);
  }
  return o;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  return CloneAndWake(original, parent, nullptr);
}

SceneObject& Scene::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
  const Pose pose{position, rotation};
  return CloneAndWake(original, parent, &pose);
}

SceneObject& Scene::CloneAndWake(const SceneObject& original, SceneObject* parent,
                                 const Pose* pose) {
  std::vector<std::pair<const Object*, Object*>> copies;
  SceneObject& root = CloneTree(original, parent, copies);
  // Placed before waking, so creation hooks see the final pose.
  if (pose) {
    root.transform_.SetPosition(pose->position);
    root.transform_.SetRotation(pose->rotation);
  }
  std::sort(copies.begin(), copies.end());
  const Registry& registry = engine_->registry();
  // References into the copied tree now point at the copy; others keep their target.
  auto remap = [&copies](RefBase& ref) {
    const Object* target = ref.GetObject();
    if (!target) return;
    auto it = std::lower_bound(copies.begin(), copies.end(), target,
                               [](const auto& entry, const Object* t) { return entry.first < t; });
    if (it != copies.end() && it->first == target) RefAccess::Retarget(ref, it->second);
  };
  for (const auto& [from, to] : copies) {
    if (auto* c = dynamic_cast<Component*>(to)) registry.Find(TypeOf(*c))->VisitRefs(*c, remap);
  }
  // Register the new components in creation order (depth first), then wake the tree.
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) Register(*c);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  MarkActive(root, parent ? parent->activeInHierarchy_ : true);
  WakeTree(root);
  return root;
}

// ---------------------------------------------------------------- destruction

void Scene::MarkDestroyed(SceneObject& o) {
  o.destroyed_ = true;
  for (auto& c : o.components_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    c->RefreshRunnable();
    StopAllRoutines(*c);
    CancelInvoke(*c);
  }
  for (SceneObject* child : o.children_) {
    if (!child->destroyed_) MarkDestroyed(*child);
  }
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
  destroyQueue_.push_back(&object);
  anyDestroyed_ = true;
}

void Scene::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  component.RefreshRunnable();
  StopAllRoutines(component);
  CancelInvoke(component);
  componentDestroyQueue_.push_back(&component);
  anyDestroyed_ = true;
}

void Scene::Destroy(SceneObject& object, float delay) {
  delayedDestroys_.push_back(PendingDestroy{time().time + delay, RefBase(&object)});
}

void Scene::Destroy(Component& component, float delay) {
  delayedDestroys_.push_back(PendingDestroy{time().time + delay, RefBase(&component)});
}

void Scene::RunDestroyHooks(Component& c) {
  if (!c.awoken_) return;
  if (c.enabled_ && c.inHierarchy_) c.OnDisable();
  c.inHierarchy_ = false;
  c.RefreshRunnable();
  c.OnDestroy();
}

void Scene::RunDestroyHooks(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) RunDestroyHooks(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size(); ++i) RunDestroyHooks(*o.children_[i]);
  o.activeInHierarchy_ = false;
}

void Scene::FlushDestroyed() {
  if (!anyDestroyed_) return;
  // Destroy hooks may destroy more; keep going until nothing new is queued.
  std::vector<SceneObject*> objects;
  std::vector<Component*> components;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    objects.swap(destroyQueue_);
    components.swap(componentDestroyQueue_);
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    for (SceneObject* o : objects) RunDestroyHooks(*o);
    for (Component* c : components) {
      if (!c->gameObject().destroyed_) RunDestroyHooks(*c);
    }
    objects.clear();
    components.clear();
  }
  anyDestroyed_ = false;
  // Routines of destroyed owners were stopped when they were destroyed, unless they were running.
  for (auto& r : routines_) {
    if (r.handle && r.owner->IsDestroyed()) KillRoutine(r);
  }
  CompactRoutines();

  auto destroyed = [](const auto* p) { return p->IsDestroyed(); };
  std::erase_if(components_, destroyed);
  std::erase_if(fixedUpdaters_, destroyed);
  std::erase_if(updaters_, destroyed);
  std::erase_if(lateUpdaters_, destroyed);
  std::erase_if(startQueue_, destroyed);
  std::erase_if(roots_, destroyed);
  std::erase_if(templates_, destroyed);
  for (auto& o : objects_) {
    if (o->destroyed_) continue;
    std::erase_if(o->children_, destroyed);
    std::erase_if(o->components_, [](const auto& c) { return c->IsDestroyed(); });
  }
  std::erase_if(objects_, [](const auto& o) { return o->IsDestroyed(); });
}

void Scene::Teardown() {
  tearingDown_ = true;
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) Destroy(*root);
  for (SceneObject* t : std::vector<SceneObject*>(templates_)) Destroy(*t);
  FlushDestroyed();
  delayedCalls_.clear();
  delayedDestroys_.clear();
}

// ---------------------------------------------------------------- look-ups

SceneObject* Scene::FindTemplate(std::string_view name) const {
  for (SceneObject* t : templates_) {
    if (!t->destroyed_ && t->name == name) return t;
  }
  return nullptr;
}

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

// ---------------------------------------------------------------- scheduling

void Scene::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (owner.destroyed_) {
    h.destroy();
    return;
  }
  h.promise().clock = &time();
  routines_.push_back(RoutineEntry{h, &owner});
  Resume(routines_.size() - 1);
}

void Scene::Resume(size_t index) {
  Routine::Handle h = routines_[index].handle;
  routines_[index].running += 1;
  h.promise().wait = Routine::WaitKind::None;
  h.resume();
  // The routine may have started others: look the entry up again by index.
  RoutineEntry& entry = routines_[index];
  entry.running -= 1;
  const auto& promise = h.promise();
  entry.wait = promise.wait;
  entry.wakeTime = promise.wakeTime;
  entry.suspendedFrame = promise.suspendedFrame;
  NoteWait(entry);
  if (entry.running == 0 && (entry.stopped || h.done())) KillRoutine(entry);
}

void Scene::NoteWait(const RoutineEntry& entry) {
  if (entry.wait == Routine::WaitKind::NextFrame) anyFrameWait_ = true;
  if (entry.wait == Routine::WaitKind::EndOfFrame) anyEndOfFrameWait_ = true;
  if (entry.wait == Routine::WaitKind::Time) earliestWake_ = std::min(earliestWake_, entry.wakeTime);
}

void Scene::KillRoutine(RoutineEntry& entry) {
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  entry.stopped = true;
}

void Scene::StopAllRoutines(const Component& owner) {
  for (auto& r : routines_) {
    if (r.owner != &owner || !r.handle) continue;
    r.stopped = true;
    // A routine cannot free itself while it runs; it is freed when it suspends.
    if (r.running == 0) KillRoutine(r);
  }
}

void Scene::CompactRoutines() {
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle && r.running == 0; });
}

size_t Scene::PendingRoutineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const RoutineEntry& r) { return r.handle && !r.stopped; }));
}

void Scene::Invoke(Component& owner, float delay, DelayedCall call) {
  Schedule(PendingCall{time().time + delay, 0, Ref<Component>(&owner), call, nullptr});
}

void Scene::InvokeOperation(Component& owner, float delay, const OperationInfo& operation) {
  Schedule(PendingCall{time().time + delay, 0, Ref<Component>(&owner), nullptr, &operation});
}

void Scene::Schedule(PendingCall pending) {
  Component* owner = pending.owner.get();
  if (!owner || owner->destroyed_) return;
  pending.seq = nextCallSeq_++;
  auto it = std::upper_bound(delayedCalls_.begin(), delayedCalls_.end(), pending,
                             [](const PendingCall& a, const PendingCall& b) {
                               return a.due < b.due || (a.due == b.due && a.seq < b.seq);
                             });
  delayedCalls_.insert(it, pending);
}

void Scene::CancelInvoke(const Component& owner) {
  std::erase_if(delayedCalls_, [&owner](const PendingCall& c) { return c.owner.get() == &owner; });
}

// ---------------------------------------------------------------- frame phases

void Scene::RunStarts() {
  // Components woken by a Start get theirs in the same pass.
  while (!startQueue_.empty()) {
    startPass_.swap(startQueue_);
    startQueue_.clear();
    for (Component* c : startPass_) {
      if (c->destroyed_ || c->started_) continue;
      if (c->enabled_ && c->inHierarchy_) {
        c->started_ = true;
        c->RefreshRunnable();
        c->startQueued_ = false;
        c->Start();
      } else {
        deferredStarts_.push_back(c);
      }
    }
    startPass_.clear();
  }
  // Disabled or hidden ones wait for a later frame.
  startQueue_.swap(deferredStarts_);
  deferredStarts_.clear();
}

void Scene::RunFixedUpdate() {
  const size_t count = fixedUpdaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = fixedUpdaters_[i];
    if (c->CanRun()) c->FixedUpdate();
  }
}

void Scene::RunUpdate() {
  const size_t count = updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (c->CanRun()) c->Update();
  }
}

void Scene::RunLateUpdate() {
  const size_t count = lateUpdaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->CanRun()) c->LateUpdate();
  }
}

void Scene::RunTimers() {
  const double now = time().time + kTimerEpsilon;
  const uint64_t frame = time().frameCount;

  // Delayed calls come due in the order of their time; ones scheduled now wait for a later pass.
  const uint64_t seqLimit = nextCallSeq_;
  while (!delayedCalls_.empty() && delayedCalls_.front().due <= now) {
    auto it = std::find_if(delayedCalls_.begin(), delayedCalls_.end(),
                           [seqLimit](const PendingCall& c) { return c.seq < seqLimit; });
    if (it == delayedCalls_.end() || it->due > now) break;
    const PendingCall call = *it;
    delayedCalls_.erase(it);
    Component* owner = call.owner.get();
    if (!owner || owner->destroyed_) continue;
    if (call.call) {
      call.call(*owner);
    } else {
      call.operation->call(*owner, CallArgument{});
    }
  }

  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= now) {
      const RefBase target = delayedDestroys_[i].target;
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
      Object* o = target.GetObject();
      if (auto* so = dynamic_cast<SceneObject*>(o)) {
        Destroy(*so);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        Destroy(*c);
      }
    } else {
      ++i;
    }
  }

  // Nothing to resume before the earliest wake-up, unless a routine waits for a frame.
  if (!anyFrameWait_ && now < earliestWake_) return;
  anyFrameWait_ = false;
  earliestWake_ = std::numeric_limits<double>::infinity();
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle || r.stopped || r.running > 0) continue;
    if (r.suspendedFrame >= frame) {
      NoteWait(r);
      continue;
    }
    const bool due = (r.wait == Routine::WaitKind::Time && r.wakeTime <= now) ||
                     r.wait == Routine::WaitKind::NextFrame;
    if (due) {
      Resume(i);
    } else {
      NoteWait(r);
    }
  }
  CompactRoutines();
}

void Scene::RunEndOfFrame() {
  if (!anyEndOfFrameWait_) return;
  anyEndOfFrameWait_ = false;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle || r.stopped || r.running > 0) continue;
    if (r.wait == Routine::WaitKind::EndOfFrame) Resume(i);
  }
  CompactRoutines();
}

void Scene::RunApplicationQuit() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
  }
}

Asset& Scene::AddAsset(std::unique_ptr<Asset> asset) {
  assets_.push_back(std::move(asset));
  return *assets_.back();
}

Asset* Scene::FindAsset(std::string_view name) const {
  for (const auto& a : assets_) {
    if (a->name == name) return a.get();
  }
  return nullptr;
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) { systems_.push_back(std::move(system)); }

}  // namespace platform

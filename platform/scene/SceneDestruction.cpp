// Deferred destruction: marked at once, hooks run, freed at the end of the frame.
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneHost.h"

namespace platform {

// ---------------------------------------------------------------- destruction

void Scene::MarkDestroyed(SceneObject& o) {
  // Flags the whole subtree at once and stops its components' routines and pending invokes, while
  // the destroy hooks wait for FlushDestroyed. Parts that already carry the flag are skipped.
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
  // The top object alone is queued: RunDestroyHooks walks down from it to its components and
  // children.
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
  // The due time is absolute: at scene time 12.0 a delay of 1.5 gives 13.5. This call marks
  // nothing as destroyed.
  delayedDestroys_.push_back(PendingDestroy{time().time + delay, RefBase(&object)});
}

void Scene::Destroy(Component& component, float delay) {
  delayedDestroys_.push_back(PendingDestroy{time().time + delay, RefBase(&component)});
}

void Scene::RunDestroyHooks(Component& c) {
  // A component that never awoke gets neither OnDisable nor OnDestroy.
  if (!c.awoken_) return;
  if (c.enabled_ && c.inHierarchy_) c.OnDisable();
  c.inHierarchy_ = false;
  c.RefreshRunnable();
  c.OnDestroy();
}

void Scene::RunDestroyHooks(SceneObject& o) {
  // Indexes rather than iterators, because a hook that adds a component or child may reallocate
  // the vector in mid-loop.
  for (size_t i = 0; i < o.components_.size(); ++i) RunDestroyHooks(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size(); ++i) RunDestroyHooks(*o.children_[i]);
  o.activeInHierarchy_ = false;
}

void Scene::FlushDestroyed() {
  if (!anyDestroyed_) return;
  // Destroy hooks may destroy more; keep going until nothing new is queued.
  std::vector<SceneObject*> objects;
  std::vector<Component*> components;
  // The objects that lose a child or a component: only these are compacted.
  std::vector<SceneObject*> losers;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Swapping the batch out leaves the member queues free to take what the hooks destroy, which
    // becomes the next batch. Pushing into a vector while looping over it could invalidate the
    // loop.
    objects.swap(destroyQueue_);
    components.swap(componentDestroyQueue_);
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    for (SceneObject* o : objects) {
      RunDestroyHooks(*o);
      if (o->parent_) losers.push_back(o->parent_);
    }
    for (Component* c : components) {
      // A component whose object is destroyed as well gets its hooks through that object, so it is
      // skipped here.
      if (!c->gameObject().destroyed_) RunDestroyHooks(*c);
      losers.push_back(&c->gameObject());
    }
    objects.clear();
    components.clear();
  }
  // Reset after the loop, as a Destroy call from a hook sets the flag again.
  anyDestroyed_ = false;
  // Routines of destroyed owners were stopped when they were destroyed, unless they were running.
  for (auto& r : routines_) {
    if (r.handle && r.owner->IsDestroyed()) KillRoutine(r);
  }
  CompactRoutines();

  auto destroyed = [](const auto* p) { return p->IsDestroyed(); };
  // These lists hold plain pointers and the predicate reads through them, so they must be purged
  // before the components and objects are freed below.
  std::erase_if(components_, destroyed);
  for (TypedComponents& list : typed_) std::erase_if(list.items, destroyed);
  std::erase_if(fixedUpdaters_, destroyed);
  std::erase_if(updaters_, destroyed);
  std::erase_if(lateUpdaters_, destroyed);
  std::erase_if(startQueue_, destroyed);
  std::erase_if(roots_, destroyed);
  std::erase_if(templates_, destroyed);
  std::sort(losers.begin(), losers.end());
  losers.erase(std::unique(losers.begin(), losers.end()), losers.end());
  for (SceneObject* o : losers) {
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
  // Cleared after the flush, so that calls and delayed destroys scheduled by the hooks are dropped
  // too.
  delayedCalls_.clear();
  delayedDestroys_.clear();
}

}  // namespace platform

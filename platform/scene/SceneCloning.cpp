// Cloning: templates and live objects copied with their inner references remapped, then woken.
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/scene/SceneHost.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

// ---------------------------------------------------------------- cloning

SceneObject& Scene::CloneTree(const SceneObject& source, SceneObject* parent,
                              std::vector<std::pair<const Object*, Object*>>& copies) {
  // Copies one object with its components and, by recursion, its children. Nothing is registered
  // or woken here: CloneAndWake does that once the whole tree exists and its references are
  // remapped.
  SceneObject& o = NewObject(source.name, parent, false);
  o.layer = source.layer;
  o.navigationStatic = source.navigationStatic;
  o.activeSelf_ = source.activeSelf_;
  o.transform_.localPosition = source.transform_.localPosition;
  o.transform_.localRotation = source.transform_.localRotation;
  o.transform_.localScale = source.transform_.localScale;
  // Objects and components are both paired with their copies; the remap in CloneAndWake knows
  // inner targets by these pairs alone.
  copies.emplace_back(&source, &o);
  const Registry& registry = engine_->registry();
  for (const auto& c : source.components_) {
    // A destroyed component is left out and gets no pair, as with destroyed children below.
    if (c->destroyed_) continue;
    const ClassInfo* info = registry.Find(TypeOf(*c));
    ARCHER_ASSERT(info != nullptr, "cloning a component whose class is not registered");
    std::unique_ptr<Component> copy = info->clone(*c);
    copies.emplace_back(c.get(), copy.get());
    copy->owner_ = &o;
    o.contactHooks_ |= copy->contactHooks();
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

// The order matters: the tree is complete before references are remapped, and they are remapped
// before any component is registered or woken.
SceneObject& Scene::CloneAndWake(const SceneObject& original, SceneObject* parent,
                                 const Pose* pose) {
  std::vector<std::pair<const Object*, Object*>> copies;
  SceneObject& root = CloneTree(original, parent, copies);
  // Placed before waking, so creation hooks see the final pose.
  if (pose) {
    root.transform_.SetPosition(pose->position);
    root.transform_.SetRotation(pose->rotation);
  }
  // Sorted by the original's address, which the binary search in remap needs.
  std::sort(copies.begin(), copies.end());
  const Registry& registry = engine_->registry();
  // References into the copied tree now point at the copy; others keep their target.
  auto remap = [&copies](RefBase& ref) {
    const Object* target = ref.GetObject();
    if (!target) return;
    auto it = std::lower_bound(copies.begin(), copies.end(), target,
                               [](const auto& entry, const Object* t) { return entry.first < t; });
    // lower_bound gives the first entry not below the target, so equality must still be checked; a
    // target outside the tree stays as it is.
    if (it != copies.end() && it->first == target) RefAccess::Retarget(ref, it->second);
  };
  for (const auto& [from, to] : copies) {
    if (auto* c = dynamic_cast<Component*>(to)) registry.Find(TypeOf(*c))->VisitRefs(*c, remap);
  }
  // Register the new components in creation order (depth first), then wake the tree.
  std::vector<SceneObject*> stack{&root};
  // Children are pushed in reverse so that the first is popped first: a root with children A
  // (holding A1) and B registers as root, A, A1, B.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) Register(*c);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  // Without a parent, nothing above the clone can make it inactive, so true is passed.
  MarkActive(root, parent ? parent->activeInHierarchy_ : true);
  WakeTree(root);
  return root;
}

}  // namespace platform

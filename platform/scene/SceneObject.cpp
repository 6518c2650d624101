/*
 * Keeps a node's place in the scene tree and its components, and reports activation, reparenting
 * and attachment to the Scene. Tree links are raw pointers, changed on both sides together in
 * SetParent, while the components are owned here.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A template changes its flag without the scene being told.
  if (!template_) scene_->OnActiveChanged(*this);
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
  for (SceneObject* c : children_) {
    if (!c->IsDestroyed() && c->name == childName) return c;
  }
  return nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this || template_) return;
  if (newParent && newParent->template_) return;
  // With A over B over C, moving A under C climbs C, B, A and stops there.
  for (const SceneObject* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // The pose is read before the links change, because the getters go through parent_. Scale is not
  // kept: localScale stays as it is.
  const Vec3 position = transform_.position();
  const Quat rotation = transform_.rotation();
  SceneObject* oldParent = parent_;
  if (oldParent) std::erase(oldParent->children_, this);
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
  }
  scene_->OnReparented(*this, oldParent);
}

std::string SceneObject::Path() const {
  std::string path = name;
  const SceneObject* o = this;
  for (; o->parent_; o = o->parent_) path = o->parent_->name + "/" + path;
  // The loop ends with o at the root, whose template flag decides on the leading slash.
  return o->template_ ? path : "/" + path;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  // Taken before the move below empties the pointer.
  Component& c = *component;
  c.owner_ = this;
  contactHooks_ |= c.contactHooks();
  components_.push_back(std::move(component));
  scene_->OnAttached(c);
  return c;
}

}  // namespace platform

// A node of the scene: name, layer, active flag, transform, children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/MakeComponent.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace platform {

class Scene;

class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  std::string name;
  int layer = 0;                  // 0..31
  bool navigationStatic = false;  // part of the walkable world the navigation mesh is built from

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activates or hides this object; an inactive object hides its whole subtree.
  void SetActive(bool active);
  bool IsTemplate() const { return template_; }

  SceneObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* FindChild(std::string_view childName) const;
  // Moves this object under newParent (nullptr: to the root), keeping its world pose.
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  // "/Root/Child" for scene objects, "Template/Child" inside a template.
  std::string Path() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren() const;
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // Attaches a component made elsewhere (the scene loader, cloning).
  Component& Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The contact hooks of the components it has, and of any it had since: an object without a
  // hook need not be asked.
  uint8_t contactHooks() const { return contactHooks_; }

 private:
  friend class Scene;

  Scene* scene_;
  Transform transform_{*this};
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  uint8_t contactHooks_ = 0;
};

// Shows or hides a referenced object; nothing when it no longer exists.
inline void SetActive(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren() const {
  if (T* t = GetComponent<T>()) return t;
  for (const SceneObject* child : children_) {
    if (T* t = child->GetComponentInChildren<T>()) return t;
  }
  return nullptr;
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  return static_cast<T&>(Attach(MakeComponent<T>(std::forward<Args>(args)...)));
}

}  // namespace platform

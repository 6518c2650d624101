// Ref<T>: a weak handle to a scene object or component that reads as empty once its target is
// freed. Anything kept across frames that points at another object is a Ref.
#pragma once

#include <cstdint>

#include "platform/scene/Object.h"

namespace platform {

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : index_(o ? o->HandleIndex() : 0), generation_(o ? o->HandleGeneration() : 0) {}

  Object* GetObject() const { return handles::Lookup(index_, generation_); }
  bool IsSet() const { return index_ != 0; }

 protected:
  // Only the scene loader and cloning retarget a Ref without knowing its type: they guarantee
  // that the new target has the same class as the old one.
  friend class RefAccess;
  void Retarget(const Object* o) { *this = RefBase(o); }

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(T* p) : RefBase(p) {}  // NOLINT(google-explicit-constructor): a Ref is made from a pointer

  T* get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* p) const { return get() == p; }
};

// A field that names a template to clone. It must name a template root, never a live object or
// the template the field itself belongs to: cloning either would clone the cloner again.
class SceneObject;
class TemplateRef : public Ref<SceneObject> {
 public:
  using Ref<SceneObject>::Ref;
  TemplateRef() = default;
};

class RefAccess {
 public:
  static void Retarget(RefBase& ref, const Object* o) { ref.Retarget(o); }
};

}  // namespace platform

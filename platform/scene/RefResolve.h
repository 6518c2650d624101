// How a path in a scene file becomes the target of a Ref<T>.
#pragma once

#include <string>
#include <type_traits>

#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace platform {

// Assets are looked up by name, objects and components by object path. A null result comes with a
// reason in problem; on success problem is left untouched.
template <class T>
const Object* ResolveRef(const Scene& scene, const std::string& path, std::string& problem) {
  if constexpr (std::is_base_of_v<Asset, T>) {
    Asset* a = scene.FindAsset(path);
    if (!a) {
      problem = "no asset named \"" + path + "\"";
      return nullptr;
    }
    // An asset of another kind casts to null, which is reported separately from a missing name.
    T* t = dynamic_cast<T*>(a);
    if (!t) problem = "the asset \"" + path + "\" is not of the kind this field needs";
    return t;
  }
  SceneObject* o = scene.Find(path);
  if (!o) {
    problem = "no object at \"" + path + "\"";
    return nullptr;
  }
  if constexpr (std::is_same_v<T, SceneObject>) {
    return o;
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    // Never reached, but this code is still compiled for asset types, and the branch keeps them
    // from the static_assert below.
    return nullptr;
  } else {
    static_assert(std::is_base_of_v<Component, T>, "references point at objects or components");
    T* c = o->GetComponent<T>();
    if (!c) problem = "\"" + path + "\" has no component of the class this field needs";
    return c;
  }
}

}  // namespace platform

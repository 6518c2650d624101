// Base of the game's behaviour classes: a component with routines, delayed calls and easy reach
// of the engine's services.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/SceneHost.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace platform {

class PrefStore;

namespace detail {
template <class M>
struct MemberOf;
template <class C>
struct MemberOf<void (C::*)()> {
  using type = C;
};
}  // namespace detail

class Behaviour : public Component {
 public:
  // Starts a timed routine owned by this behaviour; its first step runs now.
  void StartRoutine(Routine routine) { scene().StartRoutine(*this, std::move(routine)); }
  // Stops every routine this behaviour started, and nothing else.
  void StopAllRoutines() { scene().StopAllRoutines(*this); }

  // Calls one of this behaviour's operations once, after delay seconds of game time.
  template <auto Method>
  void Invoke(float delay) {
    using C = typename detail::MemberOf<decltype(Method)>::type;
    static_assert(std::is_base_of_v<Component, C>, "Invoke takes an operation of a component");
    scene().Invoke(*this, delay, [](Component& c) { (static_cast<C&>(c).*Method)(); });
  }
  // The same by the operation's registered name; an unknown name is a programming error.
  void Invoke(std::string_view operation, float delay);
  void CancelInvoke() { scene().CancelInvoke(*this); }

  SceneHost& engine() const { return scene().engine(); }
  const GameTime& Time() const { return scene().time(); }
  PrefStore& Prefs() const { return engine().prefs(); }
  Random& Rng() const { return engine().random(); }
  PointerInput& Input() const { return engine().input(); }

  SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                           SceneObject* parent = nullptr) const {
    return scene().Instantiate(original, position, rotation, parent);
  }
  void Destroy(SceneObject& object) const { scene().Destroy(object); }
  void Destroy(SceneObject& object, float delay) const { scene().Destroy(object, delay); }
  template <class T>
  T* FindObjectOfType() const {
    return scene().FindObjectOfType<T>();
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    return scene().FindObjectsOfType<T>();
  }
};

}  // namespace platform

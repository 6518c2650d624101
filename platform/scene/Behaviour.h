// Base of the game's behaviour classes: a component with routines, delayed calls and easy reach
// of the engine's services. The scene's look-ups (FindObjectOfType...) are defined with the scene
// (Scene.h), which the file that calls them includes.
#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

namespace platform {

class PointerInput;
class PrefStore;
class Random;
class Routine;
class SceneHost;
struct GameTime;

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
  void StartRoutine(Routine routine);
  // Stops every routine this behaviour started, and nothing else.
  void StopAllRoutines();

  // Calls one of this behaviour's operations once, after delay seconds of game time.
  template <auto Method>
  void Invoke(float delay) {
    using C = typename detail::MemberOf<decltype(Method)>::type;
    static_assert(std::is_base_of_v<Component, C>, "Invoke takes an operation of a component");
    InvokeLater(delay, [](Component& c) { (static_cast<C&>(c).*Method)(); });
  }
  // The same by the operation's registered name; an unknown name is a programming error.
  void Invoke(std::string_view operation, float delay);
  void CancelInvoke();

  SceneHost& engine() const;
  const GameTime& Time() const;
  PrefStore& Prefs() const;
  Random& Rng() const;
  PointerInput& Input() const;

  SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr) const;
  void Destroy(SceneObject& object) const;
  void Destroy(SceneObject& object, float delay) const;
  template <class T>
  T* FindObjectOfType() const {
    const typename detail::Deferred<T, Scene>::type& s = scene();
    return s.template FindObjectOfType<T>();
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    const typename detail::Deferred<T, Scene>::type& s = scene();
    return s.template FindObjectsOfType<T>();
  }

 private:
  void InvokeLater(float delay, void (*call)(Component&));
};

}  // namespace platform

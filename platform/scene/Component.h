// A part attached to a scene object: an engine part (collider, renderer, widget...) or a game
// behaviour. The scene calls the lifecycle hooks; a class overrides only the ones it uses.
//
//   Awake        once, when the object is first active in the scene (at once for clones)
//   OnEnable     each time the component becomes enabled on an active object
//   Start        once, at the start of the first frame after Awake, before the first Update
//   FixedUpdate  every physics step;  Update, LateUpdate  every frame
//   OnDisable    when it stops being enabled and active, and before OnDestroy
//   OnDestroy    when the object or component is freed at the end of the frame
#pragma once

#include <cstdint>
#include <iosfwd>
#include <type_traits>

#include "platform/scene/Contact.h"
#include "platform/scene/Object.h"

namespace platform {

class Registry;
class Scene;
class SceneObject;
class Transform;

namespace detail {
// U named inside a template so that it is looked at only where the template is used: a header
// can call into a class it only declares, and the file that makes the call includes the class.
template <class T, class U>
struct Deferred {
  using type = U;
};
}  // namespace detail

// Which per-frame hooks a class overrides; the scene calls only those.
enum FrameHook : uint8_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kAllFrameHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate,
};

// Which contact hooks a class overrides; the physics hands each contact only to those.
enum ContactHook : uint8_t {
  kHookCollisionEnter = 1u << 0,
  kHookCollisionStay = 1u << 1,
  kHookCollisionExit = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kAllContactHooks = kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit | kHookTriggerEnter,
};

class Component : public Object {
 public:
  Component() = default;
  // Copies configuration only; the copy starts a lifecycle of its own.
  Component(const Component& other)
      : Object(other), enabled_(other.enabled_), frameHooks_(other.frameHooks_), contactHooks_(other.contactHooks_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  // The first component of class T on this component's object (SceneObject.h defines the
  // look-up; the file that calls this includes it).
  template <class T>
  T* GetComponent() const {
    const typename detail::Deferred<T, SceneObject>::type& owner = *owner_;
    return owner.template GetComponent<T>();
  }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the scene, set up and not being destroyed.
  bool IsActiveAndEnabled() const { return enabled_ && inHierarchy_ && awoken_ && !destroyed_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // The application went to the background (true: hidden, unfocused; it may be closed there
  // without a word) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnCollisionEnter(const Contact&) {}
  virtual void OnCollisionStay(const Contact&) {}
  virtual void OnCollisionExit(const Contact&) {}
  virtual void OnTriggerEnter(const Contact&) {}

  // A problem in this component's configuration that the loader reports once every reference
  // is resolved (an animation event naming an unknown operation...), or empty.
  virtual std::string Validate(const Registry&) const;

  // Frame hooks run only for components that are started, enabled and active.
  bool CanRun() const { return runnable_; }

  uint8_t frameHooks() const { return frameHooks_; }
  void SetFrameHooks(uint8_t hooks) { frameHooks_ = hooks; }
  // Set before the component is attached (MakeComponent does): its object keeps what its
  // components have.
  uint8_t contactHooks() const { return contactHooks_; }
  void SetContactHooks(uint8_t hooks) { contactHooks_ = hooks; }

 private:
  friend class Scene;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool inHierarchy_ = false;  // the owner is active in the scene
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool runnable_ = false;  // cached CanRun(): the frame loops read one flag
  uint8_t frameHooks_ = kAllFrameHooks;
  uint8_t contactHooks_ = kAllContactHooks;

  void RefreshRunnable() { runnable_ = started_ && enabled_ && inHierarchy_ && !destroyed_; }
};

// The frame hooks T overrides: &T::Update names Component::Update unless T (or a base between)
// declares its own.
template <class T>
constexpr uint8_t FrameHooksOf() {
  uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
  return hooks;
}

// The contact hooks T overrides, found as its frame hooks are.
template <class T>
constexpr uint8_t ContactHooksOf() {
  using Hook = void (Component::*)(const Contact&);
  uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), Hook>) hooks |= kHookCollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), Hook>) hooks |= kHookCollisionStay;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), Hook>) hooks |= kHookCollisionExit;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Hook>) hooks |= kHookTriggerEnter;
  return hooks;
}

}  // namespace platform

// The scene: owns every scene object and template, runs the lifecycle hooks, and schedules
// delayed calls, timed routines and deferred destruction.
//
// Destruction is deferred: a destroyed object or component stops receiving calls at once, its
// routines and delayed calls die at once, and it is freed at the end of the frame. Hooks iterate
// over the components that existed when the pass began; ones created during a pass join the
// next one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

class SceneHost;
struct GameTime;
struct OperationInfo;

class Scene {
 public:
  using DelayedCall = void (*)(Component&);

  explicit Scene(SceneHost& engine, std::string sourceFile = {});
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  SceneHost& engine() const { return *engine_; }
  const GameTime& time() const;
  const std::string& sourceFile() const { return sourceFile_; }

  // --- building ---
  // A new object under parent (nullptr: a root). Under a template it becomes part of the template.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A new template root: never active, cloned with Instantiate.
  SceneObject& CreateTemplate(std::string name);
  // Wakes the loaded scene: every active object gets Awake and OnEnable, in creation order.
  void Begin();
  bool begun() const { return begun_; }

  // Deep copy of original (a template or a live object) placed at a world pose, optionally
  // under parent. References inside the copied tree point at the copy. Creation hooks run now.
  SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  // As above, keeping the original's local pose under parent.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void Destroy(SceneObject& object, float delay);
  void Destroy(Component& component, float delay);

  // --- look-ups ---
  // "/Root/Child" finds a scene object; "Template/Child" finds inside a template.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindTemplate(std::string_view name) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  const std::vector<SceneObject*>& templates() const { return templates_; }
  // The first, or every, component of class T on an active object, in creation order.
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

  // --- assets (materials, sprites, clips...), by name ---
  Asset& AddAsset(std::unique_ptr<Asset> asset);
  Asset* FindAsset(std::string_view name) const;
  template <class T>
  T* FindAsset(std::string_view name) const {
    return dynamic_cast<T*>(FindAsset(name));
  }
  const std::vector<std::unique_ptr<Asset>>& assets() const { return assets_; }

  // --- scheduling ---
  void StartRoutine(Component& owner, Routine routine);
  void StopAllRoutines(const Component& owner);
  void Invoke(Component& owner, float delay, DelayedCall call);
  // The same for an operation found by name; registry entries live as long as the engine.
  void InvokeOperation(Component& owner, float delay, const OperationInfo& operation);
  void CancelInvoke(const Component& owner);
  size_t PendingRoutineCount() const;
  size_t PendingDelayedCallCount() const { return delayedCalls_.size(); }

  // --- systems ---
  void AddSystem(std::unique_ptr<SceneSystem> system);
  template <class T>
  T* GetSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // --- frame phases, run by the engine in this order ---
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunTimers();  // due delayed calls, delayed destruction, routines waiting on time or a frame
  void RunLateUpdate();
  void RunEndOfFrame();
  void FlushDestroyed();
  void RunApplicationQuit();
  void RunApplicationPause(bool paused);
  // Disables and destroys everything (hooks included); the scene is empty afterwards.
  void Teardown();

  // Called by SceneObject and Component.
  void OnAttached(Component& component);
  void OnActiveChanged(SceneObject& object);
  void OnEnabledChanged(Component& component);
  void OnReparented(SceneObject& object, SceneObject* oldParent);

 private:
  // Calls hook(component) for each component woken and not destroyed.
  template <class Hook>
  void TellAwake(Hook hook);

  struct RoutineEntry {
    Routine::Handle handle;
    const Component* owner = nullptr;
    // What it waits for, copied from its promise when it suspends (scanned every frame).
    Routine::WaitKind wait = Routine::WaitKind::None;
    double wakeTime = 0.0;
    uint64_t suspendedFrame = 0;
    int running = 0;
    bool stopped = false;
  };
  struct PendingCall {
    double due;
    uint64_t seq;
    Ref<Component> owner;
    DelayedCall call;
    const OperationInfo* operation;
  };
  struct PendingDestroy {
    double due;
    RefBase target;
  };

  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  SceneObject& CloneAndWake(const SceneObject& original, SceneObject* parent, const Pose* pose);
  void Schedule(PendingCall call);
  SceneObject& NewObject(std::string name, SceneObject* parent, bool asTemplate);
  SceneObject& CloneTree(const SceneObject& source, SceneObject* parent, std::vector<std::pair<const Object*, Object*>>& copies);
  void RefreshHierarchy(SceneObject& object, bool parentActive);
  void MarkActive(SceneObject& object, bool parentActive);
  void WakeTree(SceneObject& object);
  void Wake(Component& component);
  void MarkDestroyed(SceneObject& object);
  void RunDestroyHooks(SceneObject& object);
  void RunDestroyHooks(Component& component);
  void Register(Component& component);
  void Resume(size_t index);
  void KillRoutine(RoutineEntry& entry);
  void NoteWait(const RoutineEntry& entry);
  void CompactRoutines();

  SceneHost* engine_;
  std::string sourceFile_;
  bool begun_ = false;
  bool tearingDown_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // every object and template, creation order
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> templates_;
  std::vector<Component*> components_;  // live components, creation order
  // The live components of each type looked for so far, creation order: a look-up by type walks
  // only its own, not every component (kept up to date as components come and go).
  struct TypedComponents {
    const void* key;
    bool (*matches)(const Component*);
    std::vector<Component*> items;
  };
  mutable std::vector<TypedComponents> typed_;
  template <class T>
  const std::vector<Component*>& ComponentsOfType() const;
  // The live components that have each frame hook, creation order.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> startPass_;  // reused to keep the start pass allocation-free
  std::vector<Component*> deferredStarts_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  bool anyDestroyed_ = false;

  std::vector<RoutineEntry> routines_;
  // Lower bounds that let a frame skip the routine scan; stale values only cost a scan.
  double earliestWake_ = 0.0;
  bool anyFrameWait_ = false;
  bool anyEndOfFrameWait_ = false;
  std::vector<PendingCall> delayedCalls_;  // sorted by due time, then by order of scheduling
  uint64_t nextCallSeq_ = 0;
  std::vector<PendingDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::unique_ptr<Asset>> assets_;
};

namespace scene_detail {
// One address per type, whatever the translation unit: a key that compares as a pointer.
template <class T>
inline const char kTypeKey = 0;
}  // namespace scene_detail

template <class T>
const std::vector<Component*>& Scene::ComponentsOfType() const {
  const void* key = &scene_detail::kTypeKey<T>;
  for (const TypedComponents& list : typed_) {
    if (list.key == key) return list.items;
  }
  TypedComponents list{key, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, {}};
  for (Component* c : components_) {
    if (list.matches(c)) list.items.push_back(c);
  }
  typed_.push_back(std::move(list));
  return typed_.back().items;
}

template <class T>
T* Scene::FindObjectOfType() const {
  for (Component* c : ComponentsOfType<T>()) {
    if (c->IsDestroyed() || !c->gameObject().activeInHierarchy()) continue;
    return static_cast<T*>(c);
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
  std::vector<T*> out;
  for (Component* c : ComponentsOfType<T>()) {
    if (c->IsDestroyed() || !c->gameObject().activeInHierarchy()) continue;
    out.push_back(static_cast<T*>(c));
  }
  return out;
}

template <class T>
T* Scene::GetSystem() const {
  for (const auto& s : systems_) {
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  }
  return nullptr;
}

}  // namespace platform

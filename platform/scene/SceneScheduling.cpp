// Routines, delayed calls and the frame phases that run hooks, timers and routines.
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/scene/SceneHost.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

// ---------------------------------------------------------------- scheduling

void Scene::StartRoutine(Component& owner, Routine routine) {
  // The coroutine frame belongs to this function from here on: it is either destroyed below or
  // handed to routines_.
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (owner.destroyed_) {
    h.destroy();
    return;
  }
  h.promise().clock = &time();
  routines_.push_back(RoutineEntry{h, &owner});
  // The body runs up to its first suspension before StartRoutine returns.
  Resume(routines_.size() - 1);
}

void Scene::Resume(size_t index) {
  Routine::Handle h = routines_[index].handle;
  // Above zero while the body is on the call stack. StopAllRoutines then only marks the entry, and
  // the frame passes skip it, so a running frame is not destroyed or resumed again.
  routines_[index].running += 1;
  // Cleared first, so a routine that runs to its end leaves no old wait for NoteWait to record.
  h.promise().wait = Routine::WaitKind::None;
  h.resume();
  // The routine may have started others: look the entry up again by index.
  RoutineEntry& entry = routines_[index];
  entry.running -= 1;
  const auto& promise = h.promise();
  entry.wait = promise.wait;
  entry.wakeTime = promise.wakeTime;
  entry.suspendedFrame = promise.suspendedFrame;
  NoteWait(entry);
  // Frees a routine that finished or was stopped during its own run. The emptied entry keeps its
  // slot, so the indexes held by an outer Resume or a frame pass stay right.
  if (entry.running == 0 && (entry.stopped || h.done())) KillRoutine(entry);
}

// Sums up the waits so that RunTimers and RunEndOfFrame can return early without walking the list.
// A wait that is not noted here may not be resumed. One noted for a routine that is stopped later
// costs only a needless walk.
void Scene::NoteWait(const RoutineEntry& entry) {
  if (entry.wait == Routine::WaitKind::NextFrame) anyFrameWait_ = true;
  if (entry.wait == Routine::WaitKind::EndOfFrame) anyEndOfFrameWait_ = true;
  if (entry.wait == Routine::WaitKind::Time) earliestWake_ = std::min(earliestWake_, entry.wakeTime);
}

void Scene::KillRoutine(RoutineEntry& entry) {
  if (entry.handle) entry.handle.destroy();
  // The empty handle prevents a second destroy and lets CompactRoutines drop the entry.
  entry.handle = {};
  entry.stopped = true;
}

void Scene::StopAllRoutines(const Component& owner) {
  for (auto& r : routines_) {
    if (r.owner != &owner || !r.handle) continue;
    r.stopped = true;
    // A routine cannot free itself while it runs; it is freed when it suspends.
    if (r.running == 0) KillRoutine(r);
  }
}

// Erasing shifts indexes, so this is called after the loops over routines_ have ended, not inside
// them.
void Scene::CompactRoutines() {
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle && r.running == 0; });
}

size_t Scene::PendingRoutineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const RoutineEntry& r) { return r.handle && !r.stopped; }));
}

void Scene::Invoke(Component& owner, float delay, DelayedCall call) {
  Schedule(PendingCall{time().time + delay, 0, Ref<Component>(&owner), call, nullptr});
}

void Scene::InvokeOperation(Component& owner, float delay, const OperationInfo& operation) {
  Schedule(PendingCall{time().time + delay, 0, Ref<Component>(&owner), nullptr, &operation});
}

void Scene::Schedule(PendingCall pending) {
  Component* owner = pending.owner.get();
  if (!owner || owner->destroyed_) return;
  pending.seq = nextCallSeq_++;
  auto it = std::upper_bound(delayedCalls_.begin(), delayedCalls_.end(), pending,
                             [](const PendingCall& a, const PendingCall& b) {
                               return a.due < b.due || (a.due == b.due && a.seq < b.seq);
                             });
  delayedCalls_.insert(it, pending);
}

void Scene::CancelInvoke(const Component& owner) {
  std::erase_if(delayedCalls_, [&owner](const PendingCall& c) { return c.owner.get() == &owner; });
}

// ---------------------------------------------------------------- frame phases

void Scene::RunStarts() {
  // Components woken by a Start get theirs in the same pass.
  while (!startQueue_.empty()) {
    // The pass walks its own list, so a Start that queues more components does not disturb the
    // iteration; the outer loop picks those up next.
    startPass_.swap(startQueue_);
    startQueue_.clear();
    for (Component* c : startPass_) {
      if (c->destroyed_ || c->started_) continue;
      if (c->enabled_ && c->inHierarchy_) {
        // Set before Start runs, so a component queued twice is started once.
        c->started_ = true;
        c->RefreshRunnable();
        c->startQueued_ = false;
        c->Start();
      } else {
        // Put aside instead of requeued, or the outer loop would never end. Its startQueued_ stays
        // set, since it goes back into the queue below.
        deferredStarts_.push_back(c);
      }
    }
    startPass_.clear();
  }
  // Disabled or hidden ones wait for a later frame.
  startQueue_.swap(deferredStarts_);
  deferredStarts_.clear();
}

void Scene::RunFixedUpdate() {
  // The count is taken once and the list read by index: a hook may add updaters, which can move
  // the vector's storage, and those first run in the next pass. RunUpdate and RunLateUpdate work
  // the same way.
  const size_t count = fixedUpdaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = fixedUpdaters_[i];
    if (c->CanRun()) c->FixedUpdate();
  }
}

void Scene::RunUpdate() {
  const size_t count = updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (c->CanRun()) c->Update();
  }
}

void Scene::RunLateUpdate() {
  const size_t count = lateUpdaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->CanRun()) c->LateUpdate();
  }
}

void Scene::RunTimers() {
  const double now = time().time + kTimerEpsilon;
  const uint64_t frame = time().frameCount;

  // Delayed calls come due in the order of their time; ones scheduled now wait for a later pass.
  const uint64_t seqLimit = nextCallSeq_;
  // A call scheduled during this pass with no delay may sort to the front, but its seq is at or
  // above seqLimit, so the search steps over it. Without the limit, a call that reschedules itself
  // with zero delay would keep the loop going forever.
  while (!delayedCalls_.empty() && delayedCalls_.front().due <= now) {
    auto it = std::find_if(delayedCalls_.begin(), delayedCalls_.end(),
                           [seqLimit](const PendingCall& c) { return c.seq < seqLimit; });
    if (it == delayedCalls_.end() || it->due > now) break;
    // Copied and erased before it runs, because the callee may schedule or cancel calls and so
    // invalidate the iterator.
    const PendingCall call = *it;
    delayedCalls_.erase(it);
    Component* owner = call.owner.get();
    if (!owner || owner->destroyed_) continue;
    if (call.call) {
      call.call(*owner);
    } else {
      call.operation->call(*owner, CallArgument{});
    }
  }

  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= now) {
      const RefBase target = delayedDestroys_[i].target;
      // The next entry moves into slot i, so i advances only when nothing is erased.
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
      Object* o = target.GetObject();
      // A null object fails both casts, so a target that is already gone is dropped quietly.
      if (auto* so = dynamic_cast<SceneObject*>(o)) {
        Destroy(*so);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        Destroy(*c);
      }
    } else {
      ++i;
    }
  }

  // Nothing to resume before the earliest wake-up, unless a routine waits for a frame.
  if (!anyFrameWait_ && now < earliestWake_) return;
  // Both summaries are rebuilt by the loop: NoteWait covers the routines left waiting, and Resume
  // notes the new wait of those it runs.
  anyFrameWait_ = false;
  earliestWake_ = std::numeric_limits<double>::infinity();
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle || r.stopped || r.running > 0) continue;
    // A routine that suspended in this frame is held over: a next-frame wait begun in frame 7
    // resumes in frame 8 at the earliest.
    if (r.suspendedFrame >= frame) {
      NoteWait(r);
      continue;
    }
    const bool due = (r.wait == Routine::WaitKind::Time && r.wakeTime <= now) ||
                     r.wait == Routine::WaitKind::NextFrame;
    if (due) {
      // Passed by index, and r is not used afterwards, because a routine started inside may
      // reallocate routines_.
      Resume(i);
    } else {
      NoteWait(r);
    }
  }
  CompactRoutines();
}

void Scene::RunEndOfFrame() {
  if (!anyEndOfFrameWait_) return;
  // Cleared before the loop, so a routine that waits for the end of the frame again sets it for
  // the next one.
  anyEndOfFrameWait_ = false;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle || r.stopped || r.running > 0) continue;
    if (r.wait == Routine::WaitKind::EndOfFrame) Resume(i);
  }
  CompactRoutines();
}

// The application's hooks go to every component that has woken and is not destroyed, whatever
// its enabled flag; those a hook creates are not told.
template <class Hook>
void Scene::TellAwake(Hook hook) {
  // Fixed before the first hook and read by index, as a hook may append to components_.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->awoken_ && !c->destroyed_) hook(*c);
  }
}

void Scene::RunApplicationQuit() {
  TellAwake([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::RunApplicationPause(bool paused) {
  TellAwake([paused](Component& c) { c.OnApplicationPause(paused); });
}

}  // namespace platform

/*
 * Plays an AnimatorController's states on a hierarchy of scene objects. AnimationSystem calls
 * Advance once a frame, which picks a transition from the parameters, moves the clocks, writes the
 * pose and then fires the clip events crossed. Parameters set by other code wait in values_ until
 * that next Advance. Events call arbitrary operations that may disable or destroy animators, so
 * both the system's loop and FireEvents guard against animators vanishing midway.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/MathExtras.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneHost.h"

namespace platform {

void AnimationSystem::Animate(float dt) {
  if (dt <= 0.0f) return;
  // Events may enable or disable animators and so change animators_, which would break a loop
  // running over it directly. One enabled during the pass first advances in the next frame.
  pass_.assign(animators_.begin(), animators_.end());
  const uint64_t removalsBefore = removals_;
  for (Animator* a : pass_) {
    // An event of an earlier animator may have disabled or destroyed this one: once one left,
    // each is looked for among those still here.
    if (removals_ != removalsBefore && std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
    if (a->IsActiveAndEnabled()) a->Advance(dt);
  }
}

// A misspelt event name is reported here with the clip and object. One component having the
// operation is enough; an animator without a controller passes.
std::string Animator::Validate(const Registry& registry) const {
  const AnimatorController* c = controller.get();
  if (!c) return {};
  for (const AnimatorState& s : c->states) {
    if (!s.clip) continue;
    for (const ClipEvent& e : s.clip->events) {
      bool found = false;
      for (const auto& comp : gameObject().components()) {
        const ClassInfo* info = registry.Find(TypeOf(*comp));
        if (info && info->FindOperation(e.function)) found = true;
      }
      if (!found) {
        return "clip \"" + s.clip->name + "\" raises \"" + e.function + "\", which no component of " + gameObject().Path() +
               " has";
      }
    }
  }
  return {};
}

void Animator::Awake() { SetController(controller.get()); }

void Animator::OnEnable() {
  if (auto* system = scene().GetSystem<AnimationSystem>()) system->Add(this);
}

void Animator::OnDisable() {
  if (auto* system = scene().GetSystem<AnimationSystem>()) system->Remove(this);
}

// Starts afresh: parameters return to their defaults, and both state indices are cleared so that
// Enter has no old state to fade from. The values are filled in the controller's parameter order,
// which is what ParameterIndex relies on.
void Animator::SetController(AnimatorController* next) {
  controller = next;
  values_.clear();
  state_ = -1;
  fromState_ = -1;
  if (!next) return;
  for (const auto& p : next->parameters) values_.push_back(p.defaultValue);
  Enter(next->FindState(next->defaultState), 0.0f);
}

int Animator::ParameterIndex(const std::string& name) const {
  const AnimatorController* c = controller.get();
  if (!c) return -1;
  for (size_t i = 0; i < c->parameters.size(); ++i) {
    if (c->parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::SetBool(const std::string& name, bool value) {
  const int i = ParameterIndex(name);
  if (i < 0) {
    LogWarning("animator of " + gameObject().Path() + " has no parameter \"" + name + "\"");
    return;
  }
  // Booleans and integers share one integer store, so GetInteger reads a true boolean as 1.
  values_[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const int i = ParameterIndex(name);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::SetInteger(const std::string& name, int value) {
  const int i = ParameterIndex(name);
  if (i < 0) {
    LogWarning("animator of " + gameObject().Path() + " has no parameter \"" + name + "\"");
    return;
  }
  values_[static_cast<size_t>(i)] = value;
}

int Animator::GetInteger(const std::string& name) const {
  const int i = ParameterIndex(name);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  const AnimatorController* c = controller.get();
  return c && state_ >= 0 ? c->states[static_cast<size_t>(state_)].name : none;
}

float Animator::normalizedTime() const {
  const AnimatorController* c = controller.get();
  if (!c || state_ < 0) return 0.0f;
  const AnimationClip* clip = c->states[static_cast<size_t>(state_)].clip.get();
  // Not wrapped for loops: 3.0 s into a 1.2 s clip gives 2.5. An exit time above 1 therefore means
  // a later pass of a looping clip.
  return clip ? time_ / clip->length : 0.0f;
}

namespace {
// A condition's tests, in the order of their codes in a plan.
constexpr std::array<std::string_view, 4> kConditionModes = {"true", "false", "equals", "notEqual"};
}  // namespace

// Resolves names to indices once, so that Advance compares no strings when choosing transitions.
// The plan points into the controller's transitions, and Advance rebuilds it when the controller
// or its number of states or transitions changes; an edit that keeps those counts goes unnoticed.
void Animator::Plan(const AnimatorController& c) {
  planned_ = &c;
  plannedStates_ = c.states.size();
  plannedTransitions_ = c.transitions.size();
  transitions_.clear();
  fromAnyState_.clear();
  fromStates_.assign(c.states.size(), {});
  for (const AnimatorTransition& t : c.transitions) {
    Transition planned{&t, c.FindState(t.to), {}};
    for (const AnimatorCondition& k : t.conditions) {
      const auto mode = std::find(kConditionModes.begin(), kConditionModes.end(), k.mode);
      planned.conditions.push_back({ParameterIndex(k.parameter), static_cast<int>(mode - kConditionModes.begin()), k.value});
    }
    const int index = static_cast<int>(transitions_.size());
    transitions_.push_back(std::move(planned));
    if (t.from == "*") fromAnyState_.push_back(index);
    for (size_t s = 0; s < c.states.size(); ++s) {
      if (t.from == c.states[s].name) fromStates_[s].push_back(index);
    }
  }
}

// All conditions must hold, and an empty list does. The exit time is an additional demand,
// measured on the current state's clock.
bool Animator::ConditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    const int v = GetInteger(c.parameter);
    if (c.mode == 0 && v == 0) return false;
    if (c.mode == 1 && v != 0) return false;
    if (c.mode == 2 && v != c.value) return false;
    if (c.mode == 3 && v == c.value) return false;
  }
  if (t.source->hasExitTime && normalizedTime() < t.source->exitTime) return false;
  return true;
}

void Animator::Enter(int state, float blend) {
  if (state < 0) return;
  // A positive blend keeps the state being left, with its clock, as the source of the fade; zero
  // cuts straight over. A change in the middle of a fade drops the older source and fades from the
  // state that was coming in.
  fromState_ = blend > 0.0f ? state_ : -1;
  fromTime_ = time_;
  blendElapsed_ = 0.0f;
  blendDuration_ = blend;
  state_ = state;
  time_ = 0.0f;
  justEntered_ = true;
}

// Fires the events in (from, to], so one lying on a frame boundary is not fired twice.
// includeStart closes the lower end for the first step in a state, without which an event at time
// 0 would be missed.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeStart) {
  const Ref<Animator> self(this);
  auto fire = [&](const ClipEvent& e) {
    // The size and the element are read afresh each time, because a called operation may add
    // components to this object.
    for (size_t i = 0; i < gameObject().components().size(); ++i) {
      Component* c = gameObject().components()[i].get();
      if (!c->IsDestroyed()) CallByName(engine().registry(), *c, e.function, e.argument);
      if (!self || IsDestroyed()) return false;
    }
    return true;
  };
  const float length = clip.length;
  if (!clip.loop) {
    // After the end of the clip, from is at or past the length, so an event placed exactly at the
    // end fires once.
    const float end = std::min(to, length);
    for (const ClipEvent& e : clip.events) {
      const bool after = includeStart ? e.time >= from : e.time > from;
      if (after && e.time <= end && !fire(e)) return;
    }
    return;
  }
  // Looping: every pass through the interval fires the events it crosses, in time order.
  const double firstPass = std::floor(static_cast<double>(from) / length);
  // For a 1.2 s clip stepping from 1.1 to 1.4, an event at 0.1 is tested at 0.1 and at 1.3, and
  // fires for the second. A step longer than the clip fires it once per pass.
  for (double pass = std::max(0.0, firstPass); pass * length <= to; pass += 1.0) {
    for (const ClipEvent& e : clip.events) {
      const double t = pass * length + e.time;
      const bool after = includeStart ? t >= from : t > from;
      if (after && t <= to && !fire(e)) return;
    }
  }
}

void Animator::Advance(float dt) {
  const AnimatorController* c = controller.get();
  if (!c || state_ < 0) return;
  if (planned_ != c || plannedStates_ != c->states.size() || plannedTransitions_ != c->transitions.size()) Plan(*c);
  // Transitions from any state come first; one that leads to the current state is skipped.
  for (const int i : fromAnyState_) {
    const Transition& t = transitions_[static_cast<size_t>(i)];
    if (t.to != state_ && ConditionsHold(t)) {
      Enter(t.to, t.source->duration);
      break;
    }
  }
  // A state entered just now plays at least one step before its own transitions are considered.
  // This also holds for the default state on the first Advance after SetController.
  if (!justEntered_) {
    for (const int i : fromStates_[static_cast<size_t>(state_)]) {
      const Transition& t = transitions_[static_cast<size_t>(i)];
      if (ConditionsHold(t)) {
        Enter(t.to, t.source->duration);
        break;
      }
    }
  }

  const AnimatorState& state = c->states[static_cast<size_t>(state_)];
  const float step = dt * speed * state.speed;
  const float from = time_;
  const bool includeStart = justEntered_;
  justEntered_ = false;
  time_ += step;
  if (fromState_ >= 0) {
    const AnimatorState& old = c->states[static_cast<size_t>(fromState_)];
    fromTime_ += dt * speed * old.speed;
    // The fade runs on plain frame time, while the two clip clocks are scaled by the animator's
    // and their own state's speed.
    blendElapsed_ += dt;
    if (blendElapsed_ >= blendDuration_) fromState_ = -1;
  }
  // The pose comes before the events, so an operation that reads a limb's position finds this
  // frame's one. The events come last because they may destroy this animator.
  ApplyPose();
  if (state.clip) FireEvents(*state.clip, from, time_, includeStart);
}

SceneObject* Animator::AvatarRoot() const {
  SceneObject* root = avatar.get();
  return root ? root : &gameObject();
}

namespace {

// An empty path is the root itself; "Body/ArmR" looks up Body and then ArmR below it. A missing
// step gives null, and ApplyPose skips that track.
SceneObject* FindPath(SceneObject* root, const std::string& path) {
  SceneObject* o = root;
  size_t start = 0;
  while (o && start < path.size()) {
    const size_t slash = path.find('/', start);
    o = o->FindChild(std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  return o;
}

// A looping clip wraps, so 3.0 s in a 1.2 s clip is 0.6, while other clips hold their last moment.
float ClipTime(const AnimationClip& clip, float time) {
  if (clip.loop) return std::fmod(time, clip.length);
  return std::min(time, clip.length);
}

}  // namespace

void Animator::ApplyPose() {
  const AnimatorController* c = controller.get();
  const AnimationClip* clip = c->states[static_cast<size_t>(state_)].clip.get();
  if (!clip) return;
  const AnimationClip* old = fromState_ >= 0 ? c->states[static_cast<size_t>(fromState_)].clip.get() : nullptr;
  // The weight of the new state: 0.05 s into a 0.2 s fade it is 0.25. If the old state has no
  // clip, the new pose applies in full at once.
  const float blend = old && blendDuration_ > 0.0f ? std::min(1.0f, blendElapsed_ / blendDuration_) : 1.0f;
  SceneObject* root = AvatarRoot();
  // Just the new clip's tracks are written. One without a counterpart in the old clip takes its
  // value unblended, and a property that the old clip alone animated stays as last set.
  for (const ClipTrack& track : clip->tracks) {
    SceneObject* target = FindPath(root, track.path);
    if (!target) continue;
    const ClipTrack* oldTrack = nullptr;
    if (old) {
      for (const ClipTrack& t : old->tracks) {
        if (t.path == track.path && t.property == track.property) oldTrack = &t;
      }
    }
    Transform& tr = target->transform();
    if (track.property == "rotation") {
      // Rotations are blended as quaternions throughout, because mixing Euler angles could swing
      // the limb the long way round.
      Quat q = AnimationClip::SampleTurn(track, ClipTime(*clip, time_));
      if (oldTrack) q = glm::slerp(AnimationClip::SampleTurn(*oldTrack, ClipTime(*old, fromTime_)), q, blend);
      tr.localRotation = q;
      continue;
    }
    Vec3 value = AnimationClip::Sample(track, ClipTime(*clip, time_));
    if (oldTrack) value = glm::mix(AnimationClip::Sample(*oldTrack, ClipTime(*old, fromTime_)), value, blend);
    if (track.property == "position") {
      tr.localPosition = value;
    } else if (track.property == "scale") {
      tr.localScale = value;
    } else {
      // Any other property belongs to a component of the target: the first that has it takes it.
      for (const auto& comp : target->components()) {
        auto* p = comp->IsDestroyed() ? nullptr : dynamic_cast<AnimatedProperty*>(comp.get());
        if (p && p->SetAnimatedProperty(track.property, value)) break;
      }
    }
  }
}

}  // namespace platform

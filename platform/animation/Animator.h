// Plays a character's state machine: holds its parameters, follows transitions, poses the
// avatar's child objects from the clips and calls the character's operations from clip events.
// An event fires exactly once each time playback passes its time, however long the frame.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class Animator : public Behaviour {
 public:
  Ref<AnimatorController> controller;
  Ref<SceneObject> avatar;  // root that track paths start from; empty: this object
  float speed = 1.0f;

  static void Describe(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller).Field("avatar", &Animator::avatar).Field("speed", &Animator::speed);
  }
  std::string Validate(const Registry& registry) const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  // The same by id: a parameter's index in the current controller (-1 when it has no such name),
  // for callers that look a name up once. An id out of range is ignored and reads 0.
  int ParameterId(const std::string& name) const { return ParameterIndex(name); }
  void SetInteger(int id, int value) {
    if (id >= 0 && id < static_cast<int>(values_.size())) values_[static_cast<size_t>(id)] = value;
  }
  int GetInteger(int id) const { return id >= 0 && id < static_cast<int>(values_.size()) ? values_[static_cast<size_t>(id)] : 0; }

  // Swaps the state machine: parameters go back to its defaults and it starts in its default state.
  void SetController(AnimatorController* next);
  void SetAvatar(SceneObject* root) { avatar = root; }

  const std::string& currentStateName() const;
  // How much of the current state's clip has played: 1 is one full pass.
  float normalizedTime() const;

  // Advances playback by dt seconds of game time (the animation system calls this every frame).
  void Advance(float dt);

 private:
  // The controller's transitions with their names looked up: made again when the controller
  // changes, so that a frame compares numbers, not names.
  struct Condition {
    int parameter;  // -1: none of that name, which reads 0
    int mode;       // 0 "true", 1 "false", 2 "equals", 3 "notEqual", 4 none of these (always holds)
    int value;
  };
  struct Transition {
    const AnimatorTransition* source;
    int to;
    std::vector<Condition> conditions;
  };
  void Plan(const AnimatorController& c);

  int ParameterIndex(const std::string& name) const;
  bool ConditionsHold(const Transition& t) const;
  void Enter(int state, float blend);
  void FireEvents(const AnimationClip& clip, float from, float to, bool includeStart);
  void ApplyPose();
  SceneObject* AvatarRoot() const;

  std::vector<int> values_;  // parameter values in the controller's order
  const AnimatorController* planned_ = nullptr;
  size_t plannedStates_ = 0, plannedTransitions_ = 0;
  std::vector<Transition> transitions_;       // in the controller's order
  std::vector<int> fromAnyState_;             // those from "*", by index into transitions_
  std::vector<std::vector<int>> fromStates_;  // those from each state (by its name), by index
  int state_ = -1;
  float time_ = 0.0f;        // seconds into the current state's clip, not wrapped
  bool justEntered_ = false;
  int fromState_ = -1;       // the state blended out of, while blending
  float fromTime_ = 0.0f;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
};

}  // namespace platform

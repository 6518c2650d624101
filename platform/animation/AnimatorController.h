// A character's animation state machine: parameters, states that play clips, and transitions
// on parameter conditions, with or without exit time, from a state or from any state.
//
//   "controllers": {"BossMachine": {
//     "parameters": [{"name": "isDead", "type": "bool"}, {"name": "RandomAttack", "type": "int", "default": -1}],
//     "states": [{"name": "Idle", "clip": "BossIdle"}, {"name": "Death", "clip": "BossDeath"}],
//     "defaultState": "Idle",
//     "transitions": [{"from": "*", "to": "Death", "duration": 0.2,
//                      "conditions": [{"parameter": "isDead", "mode": "true"}]}]}}
#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace platform {

struct AnimatorParameter {
  std::string name;
  std::string type = "bool";  // "bool" or "int"
  int defaultValue = 0;       // for bools, 0 is false
  static void Describe(RecordBuilder<AnimatorParameter>& r) {
    r.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("default", &AnimatorParameter::defaultValue);
  }
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;
  float speed = 1.0f;
  static void Describe(RecordBuilder<AnimatorState>& r) {
    r.Field("name", &AnimatorState::name).Field("clip", &AnimatorState::clip).Field("speed", &AnimatorState::speed);
  }
};

struct AnimatorCondition {
  std::string parameter;
  std::string mode = "true";  // "true", "false" for bools; "equals", "notEqual" for ints
  int value = 0;
  static void Describe(RecordBuilder<AnimatorCondition>& r) {
    r.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("value", &AnimatorCondition::value);
  }
};

struct AnimatorTransition {
  std::string from;  // a state name, or "*" for any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // fraction of the source clip that must have played
  float duration = 0.0f;  // blend time in seconds
  static void Describe(RecordBuilder<AnimatorTransition>& r) {
    r.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration);
  }
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;

  static void Describe(RecordBuilder<AnimatorController>& r) {
    r.Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("transitions", &AnimatorController::transitions);
  }
  std::string Validate(const Registry&) const override;

  int FindState(const std::string& stateName) const;
  const AnimatorParameter* FindParameter(const std::string& parameterName) const;
};

}  // namespace platform

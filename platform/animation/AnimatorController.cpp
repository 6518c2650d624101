/*
 * Finds states and parameters by name and checks that the names used in a machine resolve.
 * Animator counts on this when it turns a transition's target into an index.
 */
#include "platform/animation/AnimatorController.h"

namespace platform {

int AnimatorController::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  // Animator::Enter ignores -1, so an unknown name leaves the current state as it is.
  return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameterName) const {
  for (const auto& p : parameters) {
    if (p.name == parameterName) return &p;
  }
  return nullptr;
}

std::string AnimatorController::Validate(const Registry&) const {
  for (const auto& p : parameters) {
    if (p.type != "bool" && p.type != "int") return "parameter \"" + p.name + "\" is of type \"bool\" or \"int\"";
  }
  if (states.empty()) return "a state machine needs at least one state";
  for (const auto& s : states) {
    if (!s.clip) return "state \"" + s.name + "\" has no clip";
  }
  if (FindState(defaultState) < 0) return "the default state \"" + defaultState + "\" is not one of the states";
  for (const auto& t : transitions) {
    // "*" is exempt because it stands for any state and is not looked up.
    if (t.from != "*" && FindState(t.from) < 0) return "a transition starts at an unknown state \"" + t.from + "\"";
    if (FindState(t.to) < 0) return "a transition leads to an unknown state \"" + t.to + "\"";
    for (const auto& c : t.conditions) {
      const AnimatorParameter* p = FindParameter(c.parameter);
      if (!p) return "a transition tests an unknown parameter \"" + c.parameter + "\"";
      const bool boolMode = c.mode == "true" || c.mode == "false";
      const bool intMode = c.mode == "equals" || c.mode == "notEqual";
      // A misspelt mode leaves both flags false and is refused for either type. Otherwise
      // Animator::ConditionsHold, which matches none of its four tests, would count the condition
      // as met. A bool tested with "equals" is refused as well.
      if ((p->type == "bool" && !boolMode) || (p->type == "int" && !intMode)) {
        return "the condition on \"" + c.parameter + "\" uses mode \"" + c.mode + "\", which its type does not have";
      }
    }
  }
  return {};
}

}  // namespace platform

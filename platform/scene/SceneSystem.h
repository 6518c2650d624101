// An engine part that lives with one scene and takes part in its frame (physics, navigation,
// animation, widgets, rendering). Components register themselves with their system.
#pragma once

namespace platform {

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void ReadInput() {}               // after the pointer state of the frame is known
  virtual void FixedStep(float /*dt*/) {}   // after FixedUpdate, once per physics step
  virtual void AfterUpdate(float /*dt*/) {} // after Update (agents move by the frame time)
  virtual void Animate(float /*dt*/) {}     // after delayed calls and routines
  virtual void Render() {}                  // after LateUpdate
};

}  // namespace platform

// An engine part that lives with one scene and takes part in its frame (physics, navigation,
// animation, widgets, rendering). Components register themselves with their system.
#pragma once

namespace platform {

struct LoadContext;
class JsonValue;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void OnSceneBegin() {}            // every loaded object exists; nothing is awake yet
  virtual void ReadInput() {}               // after the pointer state of the frame is known
  virtual void FixedStep(float /*dt*/) {}   // after FixedUpdate, once per physics step
  virtual void AfterUpdate(float /*dt*/) {} // after Update (agents move by the frame time)
  virtual void Animate(float /*dt*/) {}     // after delayed calls and routines
  virtual void Render() {}                  // after LateUpdate

  // A top-level section of the scene file this system reads ("renderSettings"...), if any; it
  // reads it with ReadValue (FieldTraits.h).
  virtual const char* SectionName() const { return nullptr; }
  virtual void ReadSection(const JsonValue&, LoadContext&) {}
};

}  // namespace platform

/*
 * Forwards a behaviour's routines, delayed calls, spawning and destruction to the scene its object
 * lives in, passing itself as the owner where the scene has to tell whose they are. Engine
 * services are reached through the scene too, so every call here needs a behaviour already
 * attached to an object.
 */
#include "platform/scene/Behaviour.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {

void Behaviour::StartRoutine(Routine routine) { scene().StartRoutine(*this, std::move(routine)); }

void Behaviour::StopAllRoutines() { scene().StopAllRoutines(*this); }

void Behaviour::InvokeLater(float delay, void (*call)(Component&)) { scene().Invoke(*this, delay, call); }

// The name is looked up in the registry's entry for this object's class, so it must be one that
// class listed in its Describe.
void Behaviour::Invoke(std::string_view operation, float delay) {
  const ClassInfo& info = engine().registry().Of(*this);
  const OperationInfo* op = info.FindOperation(operation);
  ARCHER_ASSERT(op != nullptr && op->argument == ArgumentKind::None,
                "a delayed call names an operation without arguments of its own class");
  // An unknown name schedules nothing, even where execution continues past the assertion.
  if (!op) return;
  scene().InvokeOperation(*this, delay, *op);
}

void Behaviour::CancelInvoke() { scene().CancelInvoke(*this); }

SceneHost& Behaviour::engine() const { return scene().engine(); }
const GameTime& Behaviour::Time() const { return scene().time(); }
PrefStore& Behaviour::Prefs() const { return engine().prefs(); }
Random& Behaviour::Rng() const { return engine().random(); }
PointerInput& Behaviour::Input() const { return engine().input(); }

SceneObject& Behaviour::Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) const {
  return scene().Instantiate(original, position, rotation, parent);
}
void Behaviour::Destroy(SceneObject& object) const { scene().Destroy(object); }
void Behaviour::Destroy(SceneObject& object, float delay) const { scene().Destroy(object, delay); }

}  // namespace platform

/*
 * Turns a call written in a scene file into a direct call on a component. Reading stores the
 * fields and queues a deferred pass, because the target reference is still empty until the scene's
 * objects exist. That pass looks up the operation by name and caches the component and operation,
 * so invoking needs no search.
 */
#include "platform/scene/NamedCall.h"

#include "platform/scene/ClassInfo.h"
#include "platform/scene/FieldReading.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"

namespace platform {

void NamedCall::Invoke() const { Invoke(argument); }

void NamedCall::Invoke(const CallArgument& value) const {
  Component* c = component.get();
  // The reference empties only when the component is freed at the end of the frame; IsDestroyed
  // covers the time before that. An unresolved call does nothing.
  if (!c || c->IsDestroyed() || !resolved) return;
  resolved->call(*c, value);
}

std::string ResolveNamedCall(const Registry& registry, NamedCall& call) {
  SceneObject* target = call.target.get();
  if (!target) return "the call has no target";
  // The first component with the operation wins, so component order decides when two share a name.
  for (const auto& c : target->components()) {
    const ClassInfo* info = registry.Find(TypeOf(*c));
    const OperationInfo* op = info ? info->FindOperation(call.operation) : nullptr;
    if (op) {
      call.component = Ref<Component>(c.get());
      call.resolved = op;
      return {};
    }
  }
  return "no component of \"" + target->Path() + "\" has an operation \"" + call.operation + "\"";
}

namespace {

void ReadCall(const JsonValue& json, NamedCall& out, LoadContext& ctx) {
  const Json& j = json.json();
  if (!j.is_object()) ctx.Fail(std::string("expected {\"target\", \"operation\"}, got ") + JsonTypeName(j));
  const std::string where = ctx.where;
  for (const auto& [key, value] : j.items()) {
    ctx.where = where + "." + key;
    if (key == "target") {
      ReadValue(value, out.target, ctx);
    } else if (key == "operation") {
      ReadValue(value, out.operation, ctx);
    } else if (key == "argument") {
      ReadValue(value, out.argument, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  // Restored so the errors below name the call itself, not its last key, such as ".argument".
  ctx.where = where;
  if (!j.contains("target") || !j.contains("operation")) ctx.Fail("a call needs \"target\" and \"operation\"");
  // The deferred pass writes through this pointer, so the call must not move in memory before
  // then.
  NamedCall* call = &out;
  ctx.deferred.push_back([call, where](const Scene& scene) {
    const std::string problem = ResolveNamedCall(scene.engine().registry(), *call);
    if (!problem.empty()) throw LoadError(where + ": " + problem);
  });
}

void VisitCall(NamedCall& call, const RefVisitor& visit) {
  // Both are shown, since a clone's component reference must be retargeted along with its target.
  visit(call.target);
  visit(call.component);
}

}  // namespace

const TypeInfo& FieldTraits<NamedCall>::Type() {
  static const TypeInfo type = CustomType<NamedCall, &ReadCall, &VisitCall>();
  return type;
}

}  // namespace platform
